// Reading order and names taken from captions: the rules that stand in for a
// designer's tab order and its label-to-control links.
#include "vcl/reading.h"

#include <QLabel>
#include <QMetaObject>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>

#include "vcl/comctrls.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/qtbridge.h"
#include "vcl/stdctrls.h"

namespace vcl {
namespace {

// Edits, lists and spin edits: what an assistive tool reads only by a name.
bool TakesName(const TControl* c) {
  return dynamic_cast<const TEdit*>(c) || dynamic_cast<const TComboBox*>(c) ||
         dynamic_cast<const TListBox*>(c) || dynamic_cast<const TMemo*>(c);
}

bool IsSaveButton(const TControl* c) {
  auto* b = dynamic_cast<const TButton*>(c);
  return b && b->SavesSection();
}

// Rows top to bottom, each left to right.
void SortInRows(std::vector<TControl*>::iterator begin, std::vector<TControl*>::iterator end) {
  std::stable_sort(begin, end, [](TControl* a, TControl* b) { return a->Top() < b->Top(); });
  for (auto row = begin; row != end;) {
    const TRect anchor = (*row)->BoundsRect();
    auto next = std::find_if(row + 1, end, [&](TControl* c) { return !SameRow(anchor, c->BoundsRect()); });
    std::stable_sort(row, next, [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
    row = next;
  }
}

bool HoldsControls(const TControl* c) {
  const auto* wc = dynamic_cast<const TWinControl*>(c);
  return wc && wc->ControlCount() > 0;
}

// Loose fields standing in columns (bands across the page that no control
// crosses, two or more of them each holding edits or lists on two rows or
// more) are read column by column, left to right, each in rows; else the
// part is read in rows, as boxes laid out row by row are. What stands in a
// column goes with it.
void SortInColumnsOrRows(std::vector<TControl*>::iterator begin, std::vector<TControl*>::iterator end) {
  if (std::any_of(begin, end, HoldsControls)) return SortInRows(begin, end);
  struct Band {
    int left, right;
    std::set<int> rows;  // tops of its edits and lists
  };
  std::vector<Band> bands;
  std::vector<TControl*> byLeft(begin, end);
  std::stable_sort(byLeft.begin(), byLeft.end(), [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
  for (TControl* c : byLeft) {
    const TRect r = c->BoundsRect();
    if (bands.empty() || r.Left >= bands.back().right) bands.push_back({r.Left, r.Right, {}});
    else bands.back().right = std::max(bands.back().right, r.Right);
    if (TakesName(c)) bands.back().rows.insert(r.Top);
  }
  const auto columns = std::count_if(bands.begin(), bands.end(), [](const Band& b) { return b.rows.size() >= 2; });
  if (columns < 2) return SortInRows(begin, end);
  const auto bandOf = [&](const TControl* c) {
    int i = 0;
    while (i + 1 < int(bands.size()) && c->Left() >= bands[size_t(i) + 1].left) ++i;
    return i;
  };
  std::stable_sort(begin, end, [&](TControl* a, TControl* b) { return bandOf(a) < bandOf(b); });
  for (auto column = begin; column != end;) {
    const int band = bandOf(*column);
    auto next = std::find_if(column, end, [&](TControl* c) { return bandOf(c) != band; });
    SortInRows(column, next);
    column = next;
  }
}

// Groups stacked one right below another at one left edge form a column
// that a person reads down before the groups beside it: each such group is
// taken up to follow the one above it.
void KeepStackedGroupsTogether(std::vector<TControl*>::iterator begin, std::vector<TControl*>::iterator end) {
  constexpr int Slack = 4;
  for (auto it = begin; it != end; ++it) {
    if (!HoldsControls(*it)) continue;
    for (auto above = it;;) {
      // Every group there (those a terminal shows in turn at one place).
      const TRect a = (*above)->BoundsRect();
      auto last = above;
      for (;;) {
        const auto below = std::find_if(last + 1, end, [&](TControl* c) {
          const TRect r = c->BoundsRect();
          return HoldsControls(c) && std::abs(r.Left - a.Left) <= Slack && std::abs(r.Top - a.Bottom) <= Slack;
        });
        if (below == end) break;
        std::rotate(last + 1, below, below + 1);
        ++last;
      }
      if (last == above) break;
      it = above = last;
    }
  }
}

// Groups alone, the top row of them split at a boundary a few pixels wide
// (the frames may overlap by a pixel or two): a column of groups to the right
// of it, two groups or more whose frames meet none of those to its left
// (one on the left may reach below the boundary's top group), is read after
// everything on the left. The index of the first group of that column once
// the groups are put in their two parts, or 0 when they stand otherwise.
size_t SplitIntoColumns(std::vector<TControl*>& kids) {
  constexpr int Slack = 4;
  if (kids.size() < 4 || !std::all_of(kids.begin(), kids.end(), HoldsControls)) return 0;
  const int top = (*std::min_element(kids.begin(), kids.end(), [](TControl* a, TControl* b) {
                    return a->Top() < b->Top();
                  }))->Top();
  const auto overlaps = [](const TRect& a, const TRect& b) {
    return a.Left + Slack < b.Right && b.Left + Slack < a.Right && a.Top + Slack < b.Bottom && b.Top + Slack < a.Bottom;
  };
  for (TControl* first : kids) {
    if (std::abs(first->Top() - top) > Slack) continue;
    const int split = first->Left();
    // Something on the top row to its left ends at the boundary.
    const bool besideLeft = std::any_of(kids.begin(), kids.end(), [&](TControl* c) {
      return std::abs(c->Top() - top) <= Slack && c->Left() < split - Slack &&
             std::abs(c->BoundsRect().Right - split) <= Slack;
    });
    if (!besideLeft) continue;
    const auto right = [&](const TControl* c) { return c->Left() >= split - Slack; };
    if (std::count_if(kids.begin(), kids.end(), right) < 2) continue;
    bool apart = true;
    for (TControl* l : kids)
      for (TControl* r : kids)
        if (!right(l) && right(r) && overlaps(l->BoundsRect(), r->BoundsRect())) apart = false;
    if (!apart) continue;
    return size_t(std::stable_partition(kids.begin(), kids.end(), [&](TControl* c) { return !right(c); }) -
                  kids.begin());
  }
  return 0;
}

// A page laid out in columns: the controls that hold no others (save
// buttons aside) stand in a column at the left, and groups stand to its
// right, level with it, no loose control beside them on their right. A
// person reads such a column whole before the groups beside it; on a page of
// rows a group beside the first row is read with that row. The groups beside
// the column, or none. Hidden controls count as placed, so that the order
// stays as they come and go.
std::vector<TControl*> GroupsBesideColumn(const std::vector<TControl*>& kids) {
  std::vector<const TControl*> loose;
  for (const TControl* c : kids)
    if (!HoldsControls(c) && !IsSaveButton(c)) loose.push_back(c);
  std::vector<TControl*> beside;
  if (loose.empty()) return beside;
  const TControl* top = *std::min_element(loose.begin(), loose.end(),
                                          [](const TControl* a, const TControl* b) { return a->Top() < b->Top(); });
  for (TControl* c : kids) {
    if (!HoldsControls(c)) continue;
    const TRect g = c->BoundsRect();
    // A group's frame drawn a little above the first row (less than half
    // its height) stands level with it: the group's body lies below that
    // row, beside the column. Higher, the group begins a row.
    if (g.Top < top->Top() - std::max(4, top->Height() / 2)) continue;
    bool column = false, crowded = false;
    for (const TControl* l : loose) {
      const TRect r = l->BoundsRect();
      if (r.Top >= g.Bottom || g.Top >= r.Bottom) continue;
      if (r.Right <= g.Left) column = true;
      else crowded = true;
    }
    if (column && !crowded) beside.push_back(c);
  }
  return beside;
}

// A control that takes input or holds such controls; buttons of either kind
// are none.
bool IsField(const TControl* c) { return dynamic_cast<const TWinControl*>(c) && !dynamic_cast<const TButton*>(c); }

// A section's save buttons after its fields, wherever they stand; buttons
// that come after those fields keep their places after the save buttons.
void SaveButtonsAfterFields(std::vector<TControl*>& kids) {
  const auto saves = std::stable_partition(kids.begin(), kids.end(), [](TControl* c) { return !IsSaveButton(c); });
  const auto lastField = std::find_if(std::make_reverse_iterator(saves), kids.rend(), IsField);
  if (lastField != kids.rend()) std::rotate(lastField.base(), saves, kids.end());
}

bool VerticalOverlap(const TRect& a, const TRect& b) { return a.Top < b.Bottom && b.Top < a.Bottom; }
bool HorizontalOverlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < std::max(a.Right, a.Left + 1);
}

}  // namespace

String WithoutMnemonic(const String& s) {
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size() && s[i + 1] == '&') ++i;
    else if (s[i] == '&') continue;
    out += s[i];
  }
  return out;
}

namespace {

// A child as the pairing sees it, read once.
struct Placed {
  TControl* control;
  TRect r;
  bool label;  // a visible label free to name a field
  bool blocks;  // a visible control that a label does not name across
};

// Controls a label to their right captions, as a check box's own text: a
// picture button or a lamp, or a check box without a caption.
bool CaptionedOnTheRight(const TControl* c) {
  if (auto* b = dynamic_cast<const TSpeedButton*>(c)) return b->Caption().empty();
  if (auto* b = dynamic_cast<const TCheckBox*>(c)) return b->Caption().empty();
  return dynamic_cast<const TPaintBox*>(c) != nullptr;
}

// A label standing right beside such a control on its row: its caption.
bool BesideOnTheRight(const TRect& c, const TRect& label) {
  return label.Left >= c.Right - 2 && label.Left <= c.Right + 16 && VerticalOverlap(c, label) && SameRow(c, label);
}

// A picture button or a lamp takes the name of its caption beside it unless
// the program (or a button's hint) names it.
bool NamedByCaptionBeside(const TControl* c) {
  if (!c->AccessibleName().empty()) return false;
  if (auto* b = dynamic_cast<const TSpeedButton*>(c)) return b->Caption().empty() && b->Hint().empty();
  return dynamic_cast<const TPaintBox*>(c) != nullptr;
}

// Where a label stands to a field: before it on its row, above it over its
// width, or neither.
enum class Before { None, Left, Above };
Before PlaceBefore(const TRect& b, const TRect& r) {
  const int middle = (b.Top + b.Bottom) / 2;
  if (b.Right <= r.Left + 4 && middle >= r.Top - 2 && middle <= r.Bottom + 2 && VerticalOverlap(b, r))
    return Before::Left;
  if (b.Bottom <= r.Top + 2 && HorizontalOverlap(b, r)) return Before::Above;
  return Before::None;
}

// A label at b is before the field at r and nearer to it than one at
// `than`: one on its row before any above it, else the nearest of its kind.
bool NearerBefore(const TRect& b, const TRect* than, const TRect& r) {
  const Before at = PlaceBefore(b, r);
  if (at == Before::None) return false;
  const Before other = than ? PlaceBefore(*than, r) : Before::None;
  if (other == Before::None) return true;
  if (at != other) return at == Before::Left;
  return at == Before::Left ? b.Right > than->Right : b.Bottom > than->Bottom;
}

// The label standing before the field among its siblings: the nearest one
// to its left on its row with no other control between, else the nearest
// one above it over its width with no other control between.
TLabel* CaptionLabelOf(const Placed& f, const std::vector<Placed>& siblings) {
  const TRect r = f.r;
  const auto between = [&](const TRect& gap) {
    return std::any_of(siblings.begin(), siblings.end(), [&](const Placed& o) {
      return o.blocks && o.control != f.control && o.r.Left < gap.Right && gap.Left < o.r.Right &&
             o.r.Top < gap.Bottom && gap.Top < o.r.Bottom;
    });
  };
  const Placed* chosen = nullptr;
  for (const Placed& o : siblings) {
    if (!o.label || !NearerBefore(o.r, chosen ? &chosen->r : nullptr, r)) continue;
    const TRect b = o.r;
    const TRect gap = PlaceBefore(b, r) == Before::Left
                          ? TRect{b.Right, r.Top, r.Left, r.Bottom}
                          : TRect{std::max(b.Left, r.Left), b.Bottom,
                                  std::min(std::max(b.Right, b.Left + 1), r.Right), r.Top};
    if (!between(gap)) chosen = &o;
  }
  return chosen ? static_cast<TLabel*>(chosen->control) : nullptr;
}

// Each time the reading of a container is taken again (vcl/reading.h).
ReadingObserver& Observer() {
  static ReadingObserver observer;
  return observer;
}
void Observe(const TWinControl* container, ReadingWork work) {
  if (Observer()) Observer()(container, work);
}

// Names the children of parent by the rules above; true when a name read by
// an assistive tool changed.
bool NameChildren(TWinControl* parent) {
  Observe(parent, ReadingWork::Names);
  bool changed = false;
  const auto setName = [&changed](QWidget* w, const QString& q) {
    if (w->accessibleName() == q) return;
    w->setAccessibleName(q);
    changed = true;
  };
  std::vector<TControl*> kids;
  for (int i = 0; i < parent->ControlCount(); ++i) kids.push_back(parent->Controls(i));
  std::vector<Placed> placed;
  placed.reserve(kids.size());
  for (TControl* c : kids) {
    const bool shown = c->Visible();
    placed.push_back({c, c->BoundsRect(), shown && dynamic_cast<TLabel*>(c) != nullptr,
                      shown && dynamic_cast<TWinControl*>(c) != nullptr});
  }
  for (TControl* c : kids) {
    auto* l = dynamic_cast<TLabel*>(c);
    if (!l) continue;
    l->NamesControlInternal(false);
    if (auto* q = qobject_cast<QLabel*>(l->Widget()); q && q->buddy()) q->setBuddy(nullptr);
  }
  // A label that is the caption of the control to its left names only it.
  for (const Placed& owner : placed) {
    if (!owner.control->Visible() || !CaptionedOnTheRight(owner.control)) continue;
    for (Placed& l : placed) {
      if (!l.label || !BesideOnTheRight(owner.r, l.r)) continue;
      l.label = false;
      if (!NamedByCaptionBeside(owner.control) || !owner.control->Widget()) continue;
      auto* label = static_cast<TLabel*>(l.control);
      label->NamesControlInternal(true);
      setName(owner.control->Widget(), ToQ(WithoutMnemonic(label->Caption())));
    }
  }
  for (const Placed& p : placed) {
    TControl* c = p.control;
    if (!TakesName(c) || !c->Widget()) continue;
    if (!c->AccessibleName().empty()) {
      setName(c->Widget(), ToQ(c->AccessibleName()));
      continue;
    }
    TLabel* label = CaptionLabelOf(p, placed);
    String name;
    if (label) {
      label->NamesControlInternal(true);
      name = WithoutMnemonic(label->Caption());
      // Assistive tools read a list by the label that is its buddy.
      if (auto* q = qobject_cast<QLabel*>(label->Widget())) q->setBuddy(c->Widget());
    }
    // Without a label of its own a field is read by the title of the group
    // or page it is on (a page's list of functions, the connection log).
    for (TWinControl* p = parent; name.empty() && p; p = p->Parent()) {
      if (dynamic_cast<TGroupBox*>(p) || dynamic_cast<TTabSheet*>(p)) name = WithoutMnemonic(p->Caption());
    }
    setName(c->Widget(), ToQ(name));
  }
  return changed;
}

// The label naming the field now (its buddy), or null.
const TLabel* LabelNaming(const TWinControl* parent, const TControl* field) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* l = dynamic_cast<const TLabel*>(parent->Controls(i));
    auto* q = l ? qobject_cast<QLabel*>(l->Widget()) : nullptr;
    if (q && q->buddy() == field->Widget()) return l;
  }
  return nullptr;
}

// A label names a control, or may from where it stands now (a field's
// caption nearer than the field's own, or a caption beside a lamp): the
// names of its container are then to be taken again. A label showing a
// value beside its caption does neither.
bool MayName(const TLabel* l) {
  if (l->NamesControlInternal()) return true;
  const TWinControl* parent = l->Parent();
  if (!parent || !l->Visible()) return false;
  const TRect b = l->BoundsRect();
  for (int i = 0; i < parent->ControlCount(); ++i) {
    const TControl* o = parent->Controls(i);
    if (CaptionedOnTheRight(o)) {
      if (o->Visible() && BesideOnTheRight(o->BoundsRect(), b)) return true;
      continue;
    }
    if (!TakesName(o) || !o->Widget() || !o->AccessibleName().empty()) continue;
    const TRect r = o->BoundsRect();
    if (PlaceBefore(b, r) == Before::None) continue;
    const TLabel* current = LabelNaming(parent, o);
    const TRect than = current ? current->BoundsRect() : TRect{};
    if (!current || NearerBefore(b, &than, r)) return true;
  }
  return false;
}

// The inner part Qt moves in the focus chain together with w: the child its
// focus goes to (a page control's tab bar), or the child whose focus comes
// to it (a drop-down's line edit). Null when none.
QWidget* InnerPart(QWidget* w) {
  if (QWidget* p = w->focusProxy()) return w->isAncestorOf(p) ? p : nullptr;
  for (QObject* o : w->children()) {
    auto* c = qobject_cast<QWidget*>(o);
    if (c && c->focusProxy() == w) return c;
  }
  return nullptr;
}

// Qt moves w with everything up to its inner part: the part must follow w
// (a line edit made once the list became editable stands at the chain's
// end). The link between the two is undone while the part is moved.
void KeepInnerPartNext(QWidget* w, QWidget* inner) {
  for (QWidget* n = w->nextInFocusChain(); n != w; n = n->nextInFocusChain()) {
    if (n == inner) return;
    if (!w->isAncestorOf(n)) break;
  }
  if (w->focusProxy() == inner) {
    w->setFocusProxy(nullptr);
    QWidget::setTabOrder(w, inner);
    w->setFocusProxy(inner);
  } else {
    inner->setFocusProxy(nullptr);
    QWidget::setTabOrder(w, inner);
    inner->setFocusProxy(w);
  }
}

// The children of w in reading order, as last taken.
const std::vector<TControl*>& OrderOf(TWinControl* w) {
  if (!w->ReadingOrderKnownInternal()) {
    w->readingOrderInternal = InReadingOrder(w);
    w->SetReadingOrderKnownInternal(true);
    Observe(w, ReadingWork::Order);
  }
  return w->readingOrderInternal;
}

// Where the chain goes on after c itself: c, or the inner part that follows
// it. Null when Tab does not stop at c.
QWidget* OwnStop(const TControl* c, const QWidget* window) {
  QWidget* w = c->Widget();
  if (!w || w->window() != window || w->focusPolicy() == Qt::NoFocus) return nullptr;
  QWidget* inner = InnerPart(w);
  return inner && inner->focusPolicy() != Qt::NoFocus ? inner : w;
}

// Links the focus chain of the window in reading order, from `last` on.
void LinkChain(TWinControl* parent, QWidget* window, QWidget*& last) {
  int position = 0;
  for (TControl* c : OrderOf(parent)) {
    auto* wc = dynamic_cast<TWinControl*>(c);
    if (wc) wc->SetReadingPositionInternal(position++);
    QWidget* w = c->Widget();
    if (!w || w->window() != window) continue;
    // Picture buttons take the focus as well.
    if (QWidget* stop = OwnStop(c, window)) {
      // A part that takes no focus (a list's viewport) is made with its
      // widget and stays beside it.
      if (stop != w) KeepInnerPartNext(w, stop);
      if (last) QWidget::setTabOrder(last, w);
      // What lies inside it follows its inner part.
      last = stop;
    }
    if (wc) LinkChain(wc, window, last);
  }
}

// The last stop of c and what it holds, in reading order.
QWidget* LastStopIn(TControl* c, const QWidget* window) {
  if (auto* wc = dynamic_cast<TWinControl*>(c)) {
    const std::vector<TControl*>& order = OrderOf(wc);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
      if (QWidget* w = LastStopIn(*it, window)) return w;
  }
  return OwnStop(c, window);
}

// The stop the children of parent follow in the chain: parent's own, else
// the last one read before parent. Null at the start of the form.
QWidget* StopBeforeChildren(TWinControl* parent, const TForm* f, const QWidget* window) {
  if (QWidget* own = OwnStop(parent, window)) return own;
  for (TControl* c = parent; c != f;) {
    TWinControl* up = c->Parent();
    if (!up) break;
    const std::vector<TControl*>& order = OrderOf(up);
    auto it = std::find(order.rbegin(), order.rend(), c);
    if (it != order.rend()) ++it;
    for (; it != order.rend(); ++it)
      if (QWidget* w = LastStopIn(*it, window)) return w;
    if (QWidget* own = OwnStop(up, window)) return own;
    c = up;
  }
  return nullptr;
}

// The name an assistive tool reads for c: the program's, its caption, or
// the one the rule gave it.
String ReadName(TControl* c) {
  if (!c->AccessibleName().empty()) return c->AccessibleName();
  const bool captioned = dynamic_cast<TCheckBox*>(c) || dynamic_cast<TButton*>(c) || dynamic_cast<TSpeedButton*>(c);
  if (captioned && !c->Caption().empty()) return WithoutMnemonic(c->Caption());
  return c->Widget() ? FromQ(c->Widget()->accessibleName()) : String();
}

// The focus stops shown on one page (below the sheet or form `page`), with
// the page they are on.
struct Stop {
  TControl* control;
  String name;
};
void CollectStops(TWinControl* parent, std::vector<Stop>& out) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible() || dynamic_cast<TTabSheet*>(c) || dynamic_cast<TForm*>(c)) continue;
    if (auto* wc = dynamic_cast<TWinControl*>(c)) CollectStops(wc, out);
    QWidget* w = c->Widget();
    if (!w || w->focusPolicy() == Qt::NoFocus || dynamic_cast<TGroupBox*>(c)) continue;
    out.push_back({c, ReadName(c)});
  }
}

// The titles of the groups around c up to its page, innermost first.
String GroupsAround(const TControl* c) {
  String titles;
  for (TWinControl* p = c->Parent(); p && !dynamic_cast<TTabSheet*>(p) && !dynamic_cast<TForm*>(p); p = p->Parent()) {
    auto* g = dynamic_cast<TGroupBox*>(p);
    const String title = g ? WithoutMnemonic(g->Caption()) : String();
    if (title.find_first_not_of(' ') == String::npos) continue;
    if (!titles.empty()) titles += ", ";
    titles += title.substr(0, title.find_last_not_of(' ') + 1);
  }
  return titles;
}

// A name that repeats among the stops of one page is told apart by the
// groups around each control; a unique name needs none.
void DescribePage(TWinControl* page) {
  Observe(page, ReadingWork::Descriptions);
  std::vector<Stop> stops;
  CollectStops(page, stops);
  std::map<String, int> count;
  for (const Stop& s : stops) ++count[s.name];
  for (const Stop& s : stops) {
    if (!s.control->AccessibleDescription().empty()) continue;
    const QString q = !s.name.empty() && count[s.name] > 1 ? ToQ(GroupsAround(s.control)) : QString();
    if (s.control->Widget()->accessibleDescription() != q) s.control->Widget()->setAccessibleDescription(q);
  }
}

bool IsPage(const TControl* c) { return dynamic_cast<const TTabSheet*>(c) || dynamic_cast<const TForm*>(c); }

// Every sheet and the form itself are pages of their own: the page c is
// read on.
TWinControl* PageOf(const TControl* c) {
  TWinControl* p = c->Parent();
  while (p && !IsPage(p)) p = p->Parent();
  return p;
}

// A control Tab may stop at, read by its name.
bool IsStop(const TControl* c) {
  return c->Widget() && c->Widget()->focusPolicy() != Qt::NoFocus && !dynamic_cast<const TGroupBox*>(c);
}

// Marks what is to be taken again at w, and up to f that a container below
// is marked.
void Mark(TForm* f, TWinControl* w, bool TWinControl::ReadingMarks::*what) {
  w->readingMarksInternal.*what = true;
  for (TWinControl* c = w; c != f;) {
    TWinControl* up = c->Parent();
    if (!up || up->readingMarksInternal.below) break;
    up->readingMarksInternal.below = true;
    c = up;
  }
}

// take(w) on w and each container down to the marked ones.
template <class Take>
void ForMarked(TWinControl* w, Take take) {
  take(w);
  if (!w->readingMarksInternal.below) return;
  for (int i = 0; i < w->ControlCount(); ++i)
    if (auto* wc = dynamic_cast<TWinControl*>(w->Controls(i))) ForMarked(wc, take);
}

// The chains through the marked containers linked again (a container's
// chain takes in everything below it), the marks cleared.
void LinkMarked(TWinControl* w, TForm* f, bool linked) {
  TWinControl::ReadingMarks& m = w->readingMarksInternal;
  const bool link = m.chain && !linked;
  m.chain = false;
  if (link) {
    QWidget* last = StopBeforeChildren(w, f, f->Widget());
    LinkChain(w, f->Widget(), last);
  }
  if (!m.below) return;
  m.below = false;
  for (int i = 0; i < w->ControlCount(); ++i)
    if (auto* wc = dynamic_cast<TWinControl*>(w->Controls(i))) LinkMarked(wc, f, linked || link);
}

// A new control's containers: their children to be named, its pages
// described.
void MarkNamesBelow(TForm* f, TWinControl* w) {
  Mark(f, w, &TWinControl::ReadingMarks::names);
  if (IsPage(w)) Mark(f, w, &TWinControl::ReadingMarks::describe);
  for (int i = 0; i < w->ControlCount(); ++i)
    if (auto* wc = dynamic_cast<TWinControl*>(w->Controls(i))) MarkNamesBelow(f, wc);
}

// Beside c stands a field named by a label: where c stands or whether it
// shows may put it between the two.
bool BesideFieldsNamedByLabels(const TControl* c) {
  const TWinControl* parent = c->Parent();
  if (!parent) return false;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    const TControl* o = parent->Controls(i);
    if (o != c && TakesName(o) && o->AccessibleName().empty()) return true;
  }
  return false;
}

// A label stands right beside c on its row (its caption, once c has none).
bool LabelBesideOnTheRight(const TControl* c) {
  const TWinControl* parent = c->Parent();
  if (!parent) return false;
  const TRect r = c->BoundsRect();
  for (int i = 0; i < parent->ControlCount(); ++i) {
    const TControl* o = parent->Controls(i);
    if (dynamic_cast<const TLabel*>(o) && BesideOnTheRight(r, o->BoundsRect())) return true;
  }
  return false;
}

}  // namespace

bool SameRow(const TRect& anchor, const TRect& r) {
  const int tolerance = std::max(4, std::min(anchor.Height(), r.Height()) / 2);
  return r.Top - anchor.Top < tolerance;
}

std::vector<TControl*> InReadingOrder(const TWinControl* parent) {
  std::vector<TControl*> kids;
  if (auto* pc = dynamic_cast<const TPageControl*>(parent)) {
    for (int i = 0; i < pc->PageCount(); ++i) kids.push_back(pc->Pages(i));
    return kids;
  }
  for (int i = 0; i < parent->ControlCount(); ++i) kids.push_back(parent->Controls(i));
  // The column of loose fields beside groups first, down to its last field
  // however far below the groups it goes, then the groups, then what stands
  // below them (the buttons under the groups, under a short column); each
  // part in rows.
  const std::vector<TControl*> beside = GroupsBesideColumn(kids);
  if (beside.empty()) {
    const auto split = kids.begin() + std::ptrdiff_t(SplitIntoColumns(kids));
    for (auto [from, to] : {std::pair{kids.begin(), split}, std::pair{split, kids.end()}}) {
      SortInColumnsOrRows(from, to);
      KeepStackedGroupsTogether(from, to);
    }
  } else {
    int left = beside.front()->Left(), bottom = 0;
    for (const TControl* g : beside) {
      left = std::min(left, g->Left());
      bottom = std::max(bottom, g->BoundsRect().Bottom);
    }
    const auto isBeside = [&](TControl* c) { return std::find(beside.begin(), beside.end(), c) != beside.end(); };
    int columnBottom = bottom;
    for (const TControl* c : kids)
      if (c->Left() < left && IsField(c) && !HoldsControls(c))
        columnBottom = std::max(columnBottom, c->BoundsRect().Bottom);
    const auto groups = std::stable_partition(kids.begin(), kids.end(), [&](TControl* c) {
      return !isBeside(c) && c->Top() < columnBottom && c->Left() < left;
    });
    const auto below = std::stable_partition(groups, kids.end(), isBeside);
    SortInColumnsOrRows(kids.begin(), groups);
    SortInRows(groups, below);
    SortInRows(below, kids.end());
    KeepStackedGroupsTogether(below, kids.end());
  }
  SaveButtonsAfterFields(kids);
  return kids;
}

void ApplyReading(TForm* f) {
  if (!f || f->ViewDead()) return;
  f->ReadingTakenInternal();
  ForMarked(f, [f](TWinControl* w) {
    if (!w->readingMarksInternal.names) return;
    w->readingMarksInternal.names = false;
    if (!NameChildren(w)) return;
    TWinControl* page = IsPage(w) ? w : PageOf(w);
    if (page) Mark(f, page, &TWinControl::ReadingMarks::describe);
  });
  ForMarked(f, [](TWinControl* w) {
    if (!w->readingMarksInternal.describe) return;
    w->readingMarksInternal.describe = false;
    DescribePage(w);
  });
  LinkMarked(f, f, false);
}

void SetReadingObserver(ReadingObserver observer) { Observer() = std::move(observer); }

void ReadingChanged(TControl* c, ReadingChange what) {
  TForm* f = c ? c->ParentForm() : nullptr;
  if (!f || f->ViewDead()) return;
  TWinControl* parent = c == f ? nullptr : c->Parent();
  auto* label = dynamic_cast<TLabel*>(c);
  auto* wc = dynamic_cast<TWinControl*>(c);
  bool marked = false;
  using M = TWinControl::ReadingMarks;
  const auto mark = [&](TWinControl* w, bool M::*what) {
    if (!w) return;
    Mark(f, w, what);
    marked = true;
  };
  // Marks w when `when` holds; while w stays marked (a container still being
  // filled) marking it again would change nothing, so `when` is not asked.
  const auto markIf = [&](TWinControl* w, bool M::*what, auto when) {
    if (!w) return;
    TWinControl* up = w == f ? nullptr : w->Parent();
    if (w->readingMarksInternal.*what && (!up || up->readingMarksInternal.below)) marked = true;
    else if (when()) mark(w, what);
  };
  switch (what) {
    case ReadingChange::Caption:
      markIf(parent, &M::names, [&] {
        // A label calls only while it names a control; a caption of its own
        // frees the label beside it.
        return label || CaptionedOnTheRight(c) ||
               ((dynamic_cast<TCheckBox*>(c) || dynamic_cast<TSpeedButton*>(c)) && LabelBesideOnTheRight(c));
      });
      if (auto* group = dynamic_cast<TGroupBox*>(c)) mark(group, &M::names);
      if (IsStop(c) || dynamic_cast<TGroupBox*>(c)) mark(PageOf(c), &M::describe);
      break;
    case ReadingChange::Shown:
      markIf(parent, &M::names, [&] {
        return label ? MayName(label) : CaptionedOnTheRight(c) || (wc && BesideFieldsNamedByLabels(c));
      });
      if (wc || IsStop(c)) mark(PageOf(c), &M::describe);
      break;
    case ReadingChange::Named:
      markIf(parent, &M::names,
             [&] { return (TakesName(c) || CaptionedOnTheRight(c)) && c->AccessibleName().empty(); });
      if (IsStop(c)) mark(PageOf(c), &M::describe);
      break;
    case ReadingChange::Described:
      // The program's description stands in for the groups'.
      if (IsStop(c) && c->AccessibleDescription().empty()) mark(PageOf(c), &M::describe);
      break;
    case ReadingChange::Moved:
      if (parent) parent->SetReadingOrderKnownInternal(false);
      // Labels and pictures take no focus; picture buttons do.
      if (wc || IsStop(c)) mark(parent, &M::chain);
      markIf(parent, &M::names, [&] { return label ? MayName(label) : CaptionedOnTheRight(c) || wc; });
      break;
    case ReadingChange::Added:
      mark(parent, &M::chain);
      mark(parent, &M::names);
      if (wc) {
        MarkNamesBelow(f, wc);
        marked = true;
      }
      mark(PageOf(c), &M::describe);
      break;
    case ReadingChange::Order: {
      TWinControl* ordered = dynamic_cast<TPageControl*>(c) ? wc : parent;
      if (ordered) ordered->SetReadingOrderKnownInternal(false);
      mark(ordered, &M::chain);
      break;
    }
  }
  if (!marked || !f->QueueReadingInternal()) return;
  QMetaObject::invokeMethod(
      f->Widget(), [f] { ApplyReading(f); }, Qt::QueuedConnection);
}

}  // namespace vcl
