#pragma once
// Private to src/vcl: what a person reading a form sees, derived from where
// the controls stand. Tab follows the reading order (container by container,
// top to bottom, left to right within a row), and each edit or list is named
// by the label that stands before it.
#include <functional>
#include <vector>

#include "platform/text.h"

class TControl;
class TWinControl;
class TForm;
struct TRect;

namespace vcl {

enum class ReadingChange {
  Caption,    // what a control is read by: a label's or a button's caption, a group's title
  Shown,      // shown or hidden
  Named,      // the name the program gives it
  Described,  // the description the program gives it
  Moved,      // its position or size
  Added,      // it came under a form (with what it holds)
  Order,      // the order of pages, a button marked as saving its section
};
// The form catches up with the change once the current event is handled,
// in the container it concerns alone: the names taken from the captions
// near c, the tab chain through it, the descriptions of its page. A value a
// label shows or a lamp's state concerns none. GUI thread.
void ReadingChanged(TControl* c, ReadingChange what);
// The form's tab chain and names brought up to date now. GUI thread.
void ApplyReading(TForm* f);
// Told each time a container's children are read again: their order (the
// tab chain through them), their names, or (a page) the descriptions of
// its names that repeat. Tests watch it; the program sets none.
enum class ReadingWork { Order, Names, Descriptions };
using ReadingObserver = std::function<void(const TWinControl* container, ReadingWork work)>;
void SetReadingObserver(ReadingObserver observer);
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
