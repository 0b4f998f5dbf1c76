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
    // A group's frame drawn up to 4 pixels above the first field stands
    // level with it (the layouts place groups so); higher, it begins a row.
    constexpr int FrameAbove = 4;
    if (g.Top < top->Top() - FrameAbove) continue;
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
  const Placed* left = nullptr;
  const Placed* above = nullptr;
  for (const Placed& o : siblings) {
    if (!o.label) continue;
    const TRect b = o.r;
    const int middle = (b.Top + b.Bottom) / 2;
    if (b.Right <= r.Left + 4 && middle >= r.Top - 2 && middle <= r.Bottom + 2 && VerticalOverlap(b, r)) {
      if ((!left || b.Right > left->r.Right) && !between(TRect{b.Right, r.Top, r.Left, r.Bottom})) left = &o;
    } else if (b.Bottom <= r.Top + 2 && HorizontalOverlap(b, r)) {
      if ((!above || b.Bottom > above->r.Bottom) &&
          !between(TRect{std::max(b.Left, r.Left), b.Bottom, std::min(std::max(b.Right, b.Left + 1), r.Right), r.Top}))
        above = &o;
    }
  }
  const Placed* chosen = left ? left : above;
  return chosen ? static_cast<TLabel*>(chosen->control) : nullptr;
}

void NameChildren(TWinControl* parent) {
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
      const QString q = ToQ(WithoutMnemonic(label->Caption()));
      if (owner.control->Widget()->accessibleName() != q) owner.control->Widget()->setAccessibleName(q);
    }
  }
  for (const Placed& p : placed) {
    TControl* c = p.control;
    if (!TakesName(c) || !c->Widget()) continue;
    if (!c->AccessibleName().empty()) {
      const QString q = ToQ(c->AccessibleName());
      if (c->Widget()->accessibleName() != q) c->Widget()->setAccessibleName(q);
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
    const QString q = ToQ(name);
    if (c->Widget()->accessibleName() != q) c->Widget()->setAccessibleName(q);
  }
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

// Links the focus chain of the window in reading order, from `last` on.
void LinkChain(const TWinControl* parent, QWidget* window, QWidget*& last) {
  int position = 0;
  for (TControl* c : InReadingOrder(parent)) {
    auto* wc = dynamic_cast<TWinControl*>(c);
    if (wc) wc->SetReadingPositionInternal(position++);
    QWidget* w = c->Widget();
    if (!w || w->window() != window) continue;
    // Picture buttons take the focus as well.
    if (w->focusPolicy() != Qt::NoFocus) {
      // A part that takes no focus (a list's viewport) is made with its
      // widget and stays beside it.
      QWidget* inner = InnerPart(w);
      if (inner && inner->focusPolicy() == Qt::NoFocus) inner = nullptr;
      if (inner) KeepInnerPartNext(w, inner);
      if (last) QWidget::setTabOrder(last, w);
      // What lies inside it follows its inner part.
      last = inner ? inner : w;
    }
    if (wc) LinkChain(wc, window, last);
  }
}

// Takes the names of every container's children, or of those marked stale.
void NameContainers(TWinControl* parent, bool all) {
  if (all || parent->namesStaleInternal) NameChildren(parent);
  parent->namesStaleInternal = false;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    if (auto* wc = dynamic_cast<TWinControl*>(parent->Controls(i))) NameContainers(wc, all);
  }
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

// Every sheet and the form itself are pages of their own.
void DescribePages(TWinControl* parent) {
  if (dynamic_cast<TTabSheet*>(parent) || dynamic_cast<TForm*>(parent)) DescribePage(parent);
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (auto* wc = dynamic_cast<TWinControl*>(parent->Controls(i))) DescribePages(wc);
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
    SortInRows(kids.begin(), kids.end());
    KeepStackedGroupsTogether(kids.begin(), kids.end());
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
    SortInRows(kids.begin(), groups);
    SortInRows(groups, below);
    SortInRows(below, kids.end());
    KeepStackedGroupsTogether(below, kids.end());
  }
  SaveButtonsAfterFields(kids);
  return kids;
}

void ApplyReading(TForm* f) {
  if (!f || f->ViewDead()) return;
  const TForm::ReadingDirt dirt = f->TakeReadingDirtInternal();
  if (dirt.names || dirt.allNames) NameContainers(f, dirt.allNames);
  if (dirt.names || dirt.allNames || dirt.descriptions) DescribePages(f);
  if (!dirt.order) return;
  QWidget* last = nullptr;
  LinkChain(f, f->Widget(), last);
}

void ReadingChanged(TControl* c, ReadingChange what) {
  TForm* f = c ? c->ParentForm() : nullptr;
  if (!f || f->ViewDead()) return;
  TForm::ReadingDirt dirt;
  TWinControl* stale = nullptr;
  const bool named = dynamic_cast<TLabel*>(c) || TakesName(c) || CaptionedOnTheRight(c);
  switch (what) {
    case ReadingChange::Caption:
      if (auto* group = dynamic_cast<TGroupBox*>(c)) stale = group;
      else if (named) stale = c->Parent();
      dirt.descriptions = true;
      break;
    case ReadingChange::Moved:
      if (named) stale = c->Parent();
      // Labels and pictures take no focus; picture buttons do.
      dirt.order = !dynamic_cast<TGraphicControl*>(c) || dynamic_cast<TSpeedButton*>(c);
      break;
    case ReadingChange::Added: dirt.order = dirt.allNames = true; break;
    case ReadingChange::Order: dirt.order = true; break;
  }
  if (stale) {
    stale->namesStaleInternal = true;
    dirt.names = true;
  }
  if (!dirt.order && !dirt.names && !dirt.allNames && !dirt.descriptions) return;
  if (!f->MarkReadingDirtyInternal(dirt)) return;
  QMetaObject::invokeMethod(
      f->Widget(), [f] { ApplyReading(f); }, Qt::QueuedConnection);
}

}  // namespace vcl
