#pragma once
// Rows of the settings protocol (export/) as a page gives them: the controls
// whose texts go into the caption and value columns. Each page resolves its
// own controls from its own tables; the export writes what it is given.
#include <span>
#include <vector>

#include "platform/text.h"

class TComponent;
class TControl;
class TCheckBox;

struct ProtocolItem {
  const TControl* caption;
  const TControl* value;
  bool textFormat = false;  // the value cell gets the text format again just before its value
};
using ProtocolItems = std::vector<ProtocolItem>;

// A row of a page's table: caption and value controls by name.
struct ProtocolNames {
  const char* caption;
  const char* value;
  bool textFormat = false;
};

// A title control and the check boxes written under it.
struct ProtocolBoxes {
  const TControl* title;
  std::vector<const TCheckBox*> boxes;
};

// The form's control of that name. A name no control has is a fault of the
// page's table: it throws, and the export ends with its text.
const TControl& ProtocolControl(const TComponent& form, const String& name);
const TCheckBox& ProtocolBox(const TComponent& form, const String& name);
ProtocolItems ProtocolItemsOf(const TComponent& form, std::span<const ProtocolNames> names);
