#pragma once
// Private to src/vcl: what a person reading a form sees, derived from where
// the controls stand. Tab follows the reading order (container by container,
// top to bottom, left to right within a row), and each edit or list is named
// by the label that stands before it.
#include <vector>

class TControl;
class TWinControl;
class TForm;
class TEdit;
class TCSpinButton;
class QKeyEvent;

namespace vcl {

enum class ReadingChange {
  Caption,  // a label's or group's caption, a control shown or hidden
  Moved,    // a control's position or size
  Added,    // a control came under a form (with what it holds)
  Order,    // the order of pages, a tab order set by the program
};
// The form catches up with the change once the current event is handled:
// the names taken from the captions near c, the tab chain. GUI thread.
void ReadingChanged(TControl* c, ReadingChange what);
// The form's tab chain and names brought up to date now. GUI thread.
void ApplyReading(TForm* f);
// The children of parent in reading order (the sheets of a page control in
// their page order).
std::vector<TControl*> InReadingOrder(const TWinControl* parent);
// Ctrl+Tab / Ctrl+PgDn (forward) and Ctrl+Shift+Tab / Ctrl+PgUp from control
// c: the next or previous page of the page control around c, else of the
// form's page control, as the user's choice. True when a page control took
// the key.
bool SelectNextPageFrom(TControl* c, bool forward);
// The page step a key asks for: +1 for Ctrl+Tab and Ctrl+PgDn, -1 for
// Ctrl+Shift+Tab and Ctrl+PgUp, 0 for any other key.
int PageStepOfKey(const QKeyEvent* ke);
// The spin button whose arrows step the edit: the one associated with it,
// else one standing right beside it. Null when none.
TCSpinButton* SpinArrowsOf(const TEdit* e);

}  // namespace vcl
