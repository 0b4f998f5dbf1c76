/*
 * Looks up a protocol's controls on a form by component name and pairs each caption control with
 * its value control. Any missing or mistyped name raises an exception at once instead of leaving a
 * null.
 */
#include "app/protocolrows.h"

#include <stdexcept>

#include "vcl/stdctrls.h"

const TControl& ProtocolControl(const TComponent& form, const String& name) {
  const auto* c = dynamic_cast<const TControl*>(form.FindComponent(name));
  // The message names the missing component, so a wrong name in a table is easy to find.
  if (!c) throw std::logic_error("Протокол: нет элемента " + name);
  return *c;
}

const TCheckBox& ProtocolBox(const TComponent& form, const String& name) {
  // A control of another type makes the reference dynamic_cast throw std::bad_cast.
  return dynamic_cast<const TCheckBox&>(ProtocolControl(form, name));
}

ProtocolItems ProtocolItemsOf(const TComponent& form, std::span<const ProtocolNames> names) {
  ProtocolItems items;
  items.reserve(names.size());
  // Items keep the order of names; the first missing name aborts the whole list.
  for (const ProtocolNames& n : names)
    items.push_back({&ProtocolControl(form, n.caption), &ProtocolControl(form, n.value), n.textFormat});
  return items;
}
