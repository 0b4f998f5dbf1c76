#pragma once
// Private to src/vcl: how keys and the wheel move between controls. Ctrl+Tab
// and its kin change the page from any control, Up and Down step an edit as
// its spin arrows do, Enter and Escape answer the form, and a turn of the
// wheel goes on to what it began to scroll.
class TControl;
class TWinControl;
class TEdit;
class TComboBox;
class TCSpinButton;
class QEvent;
class QKeyEvent;
class QWheelEvent;
class QFocusEvent;
class QWidget;

namespace vcl {

// The page step a key asks for: +1 for Ctrl+Tab and Ctrl+PgDn, -1 for
// Ctrl+Shift+Tab and Ctrl+PgUp, 0 for any other key.
int PageStepOfKey(const QKeyEvent* ke);
// Ctrl+Tab / Ctrl+PgDn (forward) and Ctrl+Shift+Tab / Ctrl+PgUp from control
// c: the next or previous page of the page control around c, else of the
// form's page control, as the user's choice. True when a page control took
// the key.
bool SelectNextPageFrom(TControl* c, bool forward);
// A key in the open drop-down list of c: a page key closes the list and
// changes the page. True when the key was taken.
bool PageKeyInOpenList(TComboBox* c, QEvent* e);
// The spin button whose arrows step the edit: the one associated with it,
// else one standing right beside it. Null when none.
TCSpinButton* SpinArrowsOf(const TEdit* e);

// The focus came to w: by Tab, Shift+Tab or a page key, every scroll area
// around w scrolls to show it (pages and scroll areas take no focus of their
// own, so none of them scrolls on the way in).
void FocusCameByKey(QWidget* w, const QFocusEvent* e);
// Every scroll area around w scrolled to show it, the innermost first.
void BringIntoView(QWidget* w);
// The first view inside parent that Tab stops at, in reading order, among
// the views that show whenever root shows. Null when none.
QWidget* FirstTabStopIn(const TWinControl* parent, const QWidget* root);

// Every control under the pointer sees a wheel event, the deepest first.
void NoteWheel(const TControl* c, const QWheelEvent* e);
// A mouse button pressed in a view: the next turn goes where the pointer is.
void NotePointerPress();

}  // namespace vcl
