#pragma once
// Private to src/vcl: what a person reading a form sees, derived from where
// the controls stand. Tab follows the reading order (container by container,
// top to bottom, left to right within a row), and each edit or list is named
// by the label that stands before it.
#include <vector>

#include "platform/text.h"

class TControl;
class TWinControl;
class TForm;
struct TRect;

namespace vcl {

enum class ReadingChange {
  Caption,  // a label's or group's caption, a control shown or hidden
  Moved,    // a control's position or size
  Added,    // a control came under a form (with what it holds)
  Order,    // the order of pages, a button marked as saving its section
};
// The form catches up with the change once the current event is handled:
// the names taken from the captions near c, the tab chain. GUI thread.
void ReadingChanged(TControl* c, ReadingChange what);
// The form's tab chain and names brought up to date now. GUI thread.
void ApplyReading(TForm* f);
// A caption as it is read: "&&" shows one '&', a single '&' marks the
// mnemonic and is not read.
String WithoutMnemonic(const String& s);
// The children of parent in reading order (the sheets of a page control in
// their page order).
std::vector<TControl*> InReadingOrder(const TWinControl* parent);
// Two controls are on one row when their tops differ by less than half the
// smaller one's height (a label beside an edit, an edit beside its arrows).
bool SameRow(const TRect& anchor, const TRect& r);

}  // namespace vcl
