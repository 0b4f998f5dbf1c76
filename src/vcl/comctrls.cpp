// Page control and tab sheets, tree view, progress bar.
#include "vcl/comctrls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPalette>
#include <QProgressBar>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/itemaccessible.h"
#include "vcl/itemview.h"
#include "vcl/keys.h"
#include "vcl/qtbridge.h"
#include "vcl/reading.h"
#include "vcl/viewof.h"

using vcl::ModelLock;
using vcl::ModelMutex;

// ---- TTabSheet -------------------------------------------------------------

// A page smaller than what it holds scrolls, as a scroll box does; one that
// holds it all shows no bar.
TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  // The sheet's view is a scroll area whose single content widget holds the page's controls. Each
  // change to their placement resizes that widget.
  auto* w = new vcl::ViewOf<QScrollArea>(this);
  // Tab goes to the controls on the page, not to the page.
  w->setFocusPolicy(Qt::NoFocus);
  w->setFrameShape(QFrame::NoFrame);
  w->setAutoFillBackground(true);
  content_ = new QWidget(w);
  w->setWidget(content_);
  // Not resizable, so the content keeps the size FitScrollContent gives it, and the bars appear
  // only when that size exceeds the page.
  w->setWidgetResizable(false);
  // Once Qt deletes the content widget, later refits are handed null rather than a pointer to a
  // deleted widget.
  QObject::connect(content_, &QObject::destroyed, w, [this] { content_ = nullptr; });
  AttachView(w);
  // The first fit runs at the default size, before any child is placed.
  ChildPlacementChanged();
}

// Called after a child moves or resizes, and after the page itself resizes, so the scroll range
// always covers both.
void TTabSheet::ChildPlacementChanged() { vcl::FitScrollContent(this, content_, Width(), Height()); }

void TTabSheet::Resized() {
  TWinControl::Resized();
  ChildPlacementChanged();
}

TTabSheet::~TTabSheet() {
  // The page leaves its control in a fixed order. RemovePage runs while pageControl_ is still set,
  // because TabIndex reads it to choose the next active page. The links are cleared next, and
  // RemoveChild runs outside the lock.
  TPageControl* pc = PageControl();
  if (pc) {
    pc->RemovePage(this);
    ModelLock l(ModelMutex());
    pageControl_ = nullptr;
    parent_ = nullptr;
  }
  if (pc) pc->RemoveChild(this);
  BeginDestroy();
}

TPageControl* TTabSheet::PageControl() const { ModelLock l(ModelMutex()); return pageControl_; }

// Any parent that is not a page control detaches the sheet, because the cast yields null.
void TTabSheet::SetParent(TWinControl* parent) { SetPageControl(dynamic_cast<TPageControl*>(parent)); }

void TTabSheet::SetPageControl(TPageControl* pc) {
  TPageControl* old = PageControl();
  if (old == pc) return;
  // The old control drops the page before the links change, so its RemovePage still sees this
  // sheet in pages_ and can pick a successor.
  if (old) {
    old->RemovePage(this);
    old->RemoveChild(this);
  }
  {
    ModelLock l(ModelMutex());
    pageControl_ = pc;
    parent_ = pc;
  }
  if (pc) {
    pc->AddChild(this);
    pc->InsertPage(this);
  } else {
    // A detached sheet's view is unparented and hidden on the GUI thread. The queued call is
    // dropped if the sheet is destroyed first.
    OnGui([this] {
      if (Widget()) {
        Widget()->setParent(nullptr);
        Widget()->hide();
      }
    });
  }
}

// The position among all pages, hidden tabs included. With pages A, hidden B and C, C's PageIndex
// is 2.
int TTabSheet::PageIndex() const {
  ModelLock l(ModelMutex());
  if (!pageControl_) return -1;
  const auto& v = pageControl_->pages_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : int(it - v.begin());
}

// The position among visible tabs only, and -1 for a hidden one. With pages A, hidden B and C, C's
// TabIndex is 1.
int TTabSheet::TabIndex() const {
  ModelLock l(ModelMutex());
  if (!pageControl_ || !tabVisible_) return -1;
  int n = 0;
  for (TTabSheet* p : pageControl_->pages_) {
    if (p == this) return n;
    if (p->tabVisible_) ++n;
  }
  return -1;
}

bool TTabSheet::TabVisible() const { ModelLock l(ModelMutex()); return tabVisible_; }

// An unchanged value returns early. Under a page control the change goes through
// TabVisibilityChanged, so the active page and the tab bar follow it. Without one, only the flag
// changes.
void TTabSheet::SetTabVisible(bool v) {
  {
    ModelLock l(ModelMutex());
    if (tabVisible_ == v) return;
  }
  if (TPageControl* pc = PageControl()) {
    pc->TabVisibilityChanged(this, v);
  } else {
    ModelLock l(ModelMutex());
    tabVisible_ = v;
  }
}

void TTabSheet::ApplyCaption() {
  if (!Widget()) return;
  // An assistive tool names the page around the focused control by it,
  // whether or not the page was in its control when the caption came.
  Widget()->setAccessibleName(vcl::ToQ(Caption()));
  TPageControl* pc = PageControl();
  auto* tw = pc ? static_cast<QTabWidget*>(pc->Widget()) : nullptr;
  // The tab text is set only while the sheet's view is in the tab widget. A hidden tab takes its
  // caption when ApplyPages adds it.
  const int i = tw ? tw->indexOf(Widget()) : -1;
  if (i >= 0) tw->setTabText(i, vcl::ToQ(Caption()));
}

// Both are left empty: the tab widget shows and places the page views it holds.
void TTabSheet::ApplyVisible() {}
void TTabSheet::ApplyGeometry() {}

// ---- TPageControl ----------------------------------------------------------

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  auto* w = new QTabWidget(vcl::ViewBirthplace());
  // The default size is 289 by 193.
  width_ = 289;
  height_ = 193;
  AttachView(w);
  QObject::connect(w, &QTabWidget::currentChanged, w, [this, w](int idx) {
    // The signal is ignored while syncing_ is set, which covers every change this control makes to
    // the view itself. The view's page widget is then matched back to its sheet under the lock.
    if (ViewDead() || syncing_ || idx < 0) return;
    QWidget* page = w->widget(idx);
    TTabSheet* chosen = nullptr;
    {
      ModelLock l(ModelMutex());
      for (TTabSheet* p : pages_) {
        if (p->Widget() == page) chosen = p;
      }
    }
    if (!chosen || chosen == ActivePage()) return;
    const int pageIndex = chosen->PageIndex();
    // Put the view back; SelectPageByUser moves it when allowed.
    ApplyActive();
    SelectPageByUser(pageIndex);
  });
}

TPageControl::~TPageControl() {
  BeginDestroy();
  ModelLock l(ModelMutex());
  // Each sheet is detached so that a sheet destroyed later skips RemovePage and RemoveChild on
  // this gone control.
  for (TTabSheet* p : pages_) p->pageControl_ = nullptr;
  pages_.clear();
  active_ = nullptr;
}

int TPageControl::PageCount() const { ModelLock l(ModelMutex()); return int(pages_.size()); }

TTabSheet* TPageControl::Pages(int i) const {
  ModelLock l(ModelMutex());
  if (i < 0 || i >= int(pages_.size())) {
    // The message carries the bad index, for example "List index out of bounds (5)".
    throw EListError("List index out of bounds (" + platform::IntToStr(i) + ")");
  }
  return pages_[size_t(i)];
}

TTabSheet* TPageControl::ActivePage() const { ModelLock l(ModelMutex()); return active_; }

// Neither OnChanging nor OnChange fires here. A page of another control is ignored, and null
// leaves no page active. The view follows on the GUI thread, and a page whose tab is hidden is not
// in the view, so ApplyActive then leaves the view where it was.
void TPageControl::SetActivePage(TTabSheet* p) {
  {
    ModelLock l(ModelMutex());
    if (p && p->pageControl_ != this) return;
    active_ = p;
  }
  OnGui([this] { ApplyActive(); });
}

int TPageControl::ActivePageIndex() const {
  TTabSheet* p = ActivePage();
  return p ? p->PageIndex() : -1;
}

// Returns true when the page ends up active, including when it already was; in that case no event
// fires. Returns false for a bad index, a hidden tab, a disabled control, a veto or a view gone
// during the handler.
bool TPageControl::SelectPageByUser(int pageIndex) {
  TTabSheet* p = nullptr;
  {
    ModelLock l(ModelMutex());
    if (pageIndex < 0 || pageIndex >= int(pages_.size())) return false;
    p = pages_[size_t(pageIndex)];
    if (!p->tabVisible_) return false;
    if (p == active_) return true;
  }
  if (!Enabled()) return false;
  bool allow = true;
  // A handler that clears allow vetoes the switch.
  vcl::Fire(OnChanging, this, allow);
  if (!allow || ViewDead()) return false;
  {
    ModelLock l(ModelMutex());
    // Checked again because the OnChanging handler may have removed or hidden the page.
    if (p->pageControl_ != this || !p->tabVisible_) return false;
    active_ = p;
  }
  ApplyActive();
  vcl::Fire(OnChange, this);
  return true;
}

void TPageControl::SelectNextPage(bool goForward) {
  std::vector<int> tabs;  // page indexes of the visible tabs
  int at = -1;
  {
    ModelLock l(ModelMutex());
    for (size_t i = 0; i < pages_.size(); ++i) {
      if (!pages_[i]->tabVisible_) continue;
      if (pages_[i] == active_) at = int(tabs.size());
      tabs.push_back(int(i));
    }
  }
  if (tabs.size() < 2) return;
  const int n = int(tabs.size());
  // Wraps around. With visible tabs at page indexes {0, 2, 3} and page 3 active (at = 2), forward
  // gives (2+1)%3 = 0, which is page 0, and backward gives (2+2)%3 = 1, which is page 2. With no
  // active page, the first tab is chosen.
  const int next = at < 0 ? 0 : (at + (goForward ? 1 : n - 1)) % n;
  SelectPageByUser(tabs[size_t(next)]);
}

// Fixed margins: 4 on the left, right and bottom, and 24 on top for the tabs. Right and bottom
// never fall below left and top. At the default 289 by 193 the rect is {4, 24, 285, 189}.
TRect TPageControl::PageRectInternal() const {
  const int w = Width(), h = Height();
  return TRect{4, 24, std::max(4, w - 4), std::max(24, h - 4)};
}

void TPageControl::InsertPage(TTabSheet* p) {
  {
    ModelLock l(ModelMutex());
    pages_.push_back(p);
    // New pages go last. The first visible page inserted becomes active when none is.
    if (!active_ && p->tabVisible_) active_ = p;
  }
  LayoutSheets();
  ApplyTab(p, TabChange::Inserted);
}

// The page that the original selects when the active one leaves the tabs:
// the one now at its tab position, else the last tab, else none.
static TTabSheet* NextActive(const std::vector<TTabSheet*>& pages, TTabSheet* leaving, int tabIndex) {
  std::vector<TTabSheet*> visible;
  for (TTabSheet* p : pages) {
    if (p != leaving && p->TabVisible()) visible.push_back(p);
  }
  if (visible.empty()) return nullptr;
  if (tabIndex >= int(visible.size())) tabIndex = int(visible.size()) - 1;
  return visible[size_t(std::max(0, tabIndex))];
}

void TPageControl::RemovePage(TTabSheet* p) {
  {
    ModelLock l(ModelMutex());
    // TabIndex is read before the erase, because it searches pages_ for this page.
    const int tabIndex = p->TabIndex();
    if (active_ == p) active_ = NextActive(pages_, p, tabIndex);
    pages_.erase(std::remove(pages_.begin(), pages_.end(), p), pages_.end());
  }
  ApplyTab(p, TabChange::Removed);
}

void TPageControl::TabVisibilityChanged(TTabSheet* p, bool visible) {
  {
    ModelLock l(ModelMutex());
    if (!visible) {
      // Read before the flag is cleared, because TabIndex returns -1 for a hidden tab.
      const int tabIndex = p->TabIndex();
      p->tabVisible_ = false;
      if (active_ == p) active_ = NextActive(pages_, p, tabIndex);
    } else {
      p->tabVisible_ = true;
      // A page being shown becomes active only when no page is.
      if (!active_) active_ = p;
    }
  }
  ApplyTab(p, TabChange::Visibility);
}

// Rebuilds the tab bar from the model. syncing_ and the signal blocker keep currentChanged from
// treating the rebuild as a user's choice. Pages are copied under the lock, and the Qt calls run
// outside it.
void TPageControl::ApplyPages() {
  auto* tw = static_cast<QTabWidget*>(Widget());
  if (!tw) return;
  syncing_ = true;
  {
    QSignalBlocker b(tw);
    std::vector<TTabSheet*> pages;
    {
      ModelLock l(ModelMutex());
      pages = pages_;
    }
    while (tw->count() > 0) tw->removeTab(0);
    // Only the visible tabs: a hidden tab at the end of the bar leaves its
    // scroll arrows greyed with later tabs out of view.
    for (TTabSheet* p : pages) {
      if (p->Widget() && p->TabVisible()) tw->addTab(p->Widget(), vcl::ToQ(p->Caption()));
    }
  }
  syncing_ = false;
  // The current tab is reset, because the rebuild may have made another tab current.
  ApplyActive();
  vcl::ReadingChanged(this, vcl::ReadingChange::Order);
}

// The view holds the visible sheets in page order: a hidden tab at the end of
// the bar leaves its scroll arrows greyed with later tabs out of view. On the
// GUI thread a change touches only its own tab; a call from another thread, or
// a view out of step with the model, rebuilds the view from the model.
void TPageControl::ApplyTab(TTabSheet* p, [[maybe_unused]] TabChange change) {
  // Off the GUI thread the view is not touched. A full rebuild is queued, which also covers
  // several changes posted before it runs.
  if (!vcl::IsGuiThread()) {
    OnGui([this] { ApplyPages(); });
    return;
  }
  auto* tw = static_cast<QTabWidget*>(Widget());
  QWidget* page = p->Widget();
  if (!tw || !page) return;
  const int at = tw->indexOf(page);
  // viewIndex is the position p should have among the visible tabs, or -1 when its tab is hidden.
  // visible counts every visible tab in the model.
  int viewIndex = -1, visible = 0;
  {
    ModelLock l(ModelMutex());
    for (TTabSheet* q : pages_) {
      if (q == p && q->tabVisible_) viewIndex = visible;
      if (q->tabVisible_) ++visible;
    }
  }
  const bool wanted = viewIndex >= 0;
  const int others = visible - (wanted ? 1 : 0);
  // With three visible tabs in the model, p wanted and not yet shown, the bar must hold the other
  // 2 tabs; then p goes in at viewIndex. Any other count, or p shown at the wrong place, means the
  // view is out of step and is rebuilt.
  if (tw->count() != others + (at >= 0 ? 1 : 0) || (wanted && at >= 0 && at != viewIndex)) {
    ApplyPages();
    return;
  }
  syncing_ = true;
  {
    QSignalBlocker b(tw);
    if (wanted && at < 0) tw->insertTab(viewIndex, page, vcl::ToQ(p->Caption()));
    if (!wanted && at >= 0) tw->removeTab(at);
  }
  syncing_ = false;
  ApplyActive();
  vcl::ReadingChanged(this, vcl::ReadingChange::Order);
}

// Moves the view to the model's active page. Nothing changes when that page is not in the view,
// either because its tab is hidden or because there is no active page.
void TPageControl::ApplyActive() {
  auto* tw = static_cast<QTabWidget*>(Widget());
  if (!tw) return;
  syncing_ = true;
  {
    QSignalBlocker b(tw);
    TTabSheet* a = ActivePage();
    const int i = a && a->Widget() ? tw->indexOf(a->Widget()) : -1;
    QWidget* leaving = tw->currentWidget();
    QWidget* focus = QApplication::focusWidget();
    QWidget* first = nullptr;
    if (i >= 0 && leaving && leaving != a->Widget() && focus && leaving->isAncestorOf(focus)) {
      // The focus goes straight to the new page's first control: Qt would
      // hand it to the next control that shows while the old page hides,
      // outside the pages, before the new page takes it.
      first = vcl::FirstTabStopIn(a, a->Widget());
      if (!first) first = tw;
      first->setFocus(Qt::TabFocusReason);
    }
    // Set under the signal blocker, so this change never reaches the currentChanged handler.
    if (i >= 0) tw->setCurrentIndex(i);
    // Scrolled to it once the page shows.
    if (first && first->hasFocus()) vcl::BringIntoView(first);
  }
  syncing_ = false;
}

// Every page, hidden tabs included, is given the same page rect. The list is copied so that
// SetBounds runs outside the lock.
void TPageControl::LayoutSheets() {
  const TRect r = PageRectInternal();
  std::vector<TTabSheet*> pages;
  {
    ModelLock l(ModelMutex());
    pages = pages_;
  }
  for (TTabSheet* p : pages) p->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TPageControl::Resized() {
  // Pages are laid out before the base Resized runs.
  LayoutSheets();
  TWinControl::Resized();
}

// ---- TTreeNode -------------------------------------------------------------

String TTreeNode::Text() const { ModelLock l(ModelMutex()); return text_; }
void* TTreeNode::Data() const { ModelLock l(ModelMutex()); return data_; }
int TTreeNode::Count() const { ModelLock l(ModelMutex()); return int(children_.size()); }
TTreeNode* TTreeNode::Item(int i) const {
  ModelLock l(ModelMutex());
  if (i < 0 || i >= int(children_.size())) {
    throw EListError("List index out of bounds (" + platform::IntToStr(i) + ")");
  }
  return children_[size_t(i)].get();
}

// A node without a parent is looked up among the roots. The search is linear in the number of
// siblings.
int TTreeNode::Index() const {
  ModelLock l(ModelMutex());
  const auto& sib = parent_ ? parent_->children_ : owner_->roots_;
  for (size_t i = 0; i < sib.size(); ++i) {
    if (sib[i].get() == this) return int(i);
  }
  return -1;
}
TTreeNode* TTreeNode::GetNextSibling() const {
  ModelLock l(ModelMutex());
  const auto& sib = parent_ ? parent_->children_ : owner_->roots_;
  const int i = Index();
  return i >= 0 && i + 1 < int(sib.size()) ? sib[size_t(i + 1)].get() : nullptr;
}
// Walks the whole tree in pre-order, whatever is expanded: first child, else the next sibling of
// this node or of its nearest ancestor that has one.
TTreeNode* TTreeNode::GetNext() const {
  ModelLock l(ModelMutex());
  if (!children_.empty()) return children_.front().get();
  for (const TTreeNode* n = this; n; n = n->parent_) {
    if (TTreeNode* s = n->GetNextSibling()) return s;
  }
  return nullptr;
}
void TTreeNode::Expand(bool recurse) {
  {
    ModelLock l(ModelMutex());
    expanded_ = true;
    // With recurse, every descendant's flag changes too. Each node notifies the owner, and
    // NodesChangedInternal queues only one rebuild for them all.
    if (recurse) {
      for (auto& c : children_) c->Expand(true);
    }
  }
  owner_->Changed();
}
void TTreeNode::Collapse(bool recurse) {
  {
    ModelLock l(ModelMutex());
    expanded_ = false;
    if (recurse) {
      for (auto& c : children_) c->Collapse(true);
    }
  }
  owner_->Changed();
}

// ---- TTreeNodes ------------------------------------------------------------

TTreeNodes::~TTreeNodes() = default;

// Counts every node in the tree, not only the roots, by a full pre-order walk.
int TTreeNodes::Count() const {
  ModelLock l(ModelMutex());
  int n = 0;
  for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext()) ++n;
  return n;
}
TTreeNode* TTreeNodes::Item(int absoluteIndex) const {
  ModelLock l(ModelMutex());
  int i = 0;
  // Indexes follow pre-order. For roots R1 (child C) and R2: R1 is 0, C is 1, R2 is 2. A larger
  // index throws.
  for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext(), ++i) {
    if (i == absoluteIndex) return p;
  }
  throw EListError("List index out of bounds (" + platform::IntToStr(absoluteIndex) + ")");
}
TTreeNode* TTreeNodes::GetFirstNode() const {
  ModelLock l(ModelMutex());
  return roots_.empty() ? nullptr : roots_.front().get();
}

TTreeNode* TTreeNodes::Insert(TTreeNode* parent, const String& s, void* data) {
  TTreeNode* raw;
  {
    ModelLock l(ModelMutex());
    auto n = std::make_unique<TTreeNode>();
    n->owner_ = this;
    n->parent_ = parent;
    n->text_ = s;
    n->data_ = data;
    // ids only grow, so no two nodes share one. The view stores the id on each row to find the
    // node again.
    n->id_ = nextId_++;
    raw = n.get();
    (parent ? parent->children_ : roots_).push_back(std::move(n));
  }
  Changed();
  return raw;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const String& s) { return AddObject(sibling, s, nullptr); }
TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const String& s, void* data) {
  // The new node joins the sibling's level, after the last node there. A null sibling makes it a
  // root.
  return Insert(sibling ? sibling->Parent() : nullptr, s, data);
}
TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const String& s) { return AddChildObject(parent, s, nullptr); }
TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const String& s, void* data) {
  return Insert(parent, s, data);
}

void TTreeNodes::Clear() {
  {
    ModelLock l(ModelMutex());
    // The selection is cleared before the nodes are freed, so Selected never returns a freed node.
    if (view_) view_->selected_ = nullptr;
    roots_.clear();
  }
  Changed();
}

void TTreeNodes::BeginUpdate() { ModelLock l(ModelMutex()); ++updateCount_; }
void TTreeNodes::EndUpdate() {
  bool fire = false;
  {
    ModelLock l(ModelMutex());
    // Updates nest. An EndUpdate at zero does nothing. One Changed fires at the outermost
    // EndUpdate, and only if a change came during the update.
    if (updateCount_ > 0 && --updateCount_ == 0 && pending_) {
      pending_ = false;
      fire = true;
    }
  }
  if (fire) Changed();
}

void TTreeNodes::Changed() {
  {
    ModelLock l(ModelMutex());
    if (updateCount_ > 0) {
      pending_ = true;
      return;
    }
  }
  if (view_) view_->NodesChangedInternal();
}

// A linear pre-order search. It yields null when the node is gone, for example when a Qt row
// outlives a Clear.
TTreeNode* TTreeNodes::FindByIdInternal(int id) const {
  ModelLock l(ModelMutex());
  for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext()) {
    if (p->id_ == id) return p;
  }
  return nullptr;
}

// ---- TTreeView -------------------------------------------------------------

namespace {

class TreeWidgetView : public vcl::ViewOf<vcl::FocusedItemView<QTreeWidget>> {
 public:
  explicit TreeWidgetView(TTreeView* c) : ViewOf(c), control(c) {}
  TTreeView* const control;

 protected:
  bool OpenCurrentRow() override {
    // Return on the current row opens it, as a double click does.
    if (!control->ViewDead()) control->DblClick();
    return true;
  }
};

// A row of the tree as an assistive tool reads it. Qt's own rows offer only
// the selection ("Toggle"); these are pressed as well, which opens the row
// as Return and a double click do.
class TreeRowAccessible : public vcl::ItemAccessible<TreeWidgetView> {
 public:
  // A persistent index follows its row as rows are added or removed around it, and becomes invalid
  // when the row goes.
  TreeRowAccessible(TreeWidgetView* view, const QModelIndex& index) : ItemAccessible(view), index_(index) {}
  const QPersistentModelIndex& Index() const { return index_; }

  bool isValid() const override { return view_ && index_.isValid(); }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name && isValid() ? index_.data().toString() : QString();
  }
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = view_->visualRect(index_);
    // Viewport coordinates are mapped to screen coordinates for the assistive tool.
    return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::TreeItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.selectable = s.focusable = true;
    s.selected = view_->selectionModel() && view_->selectionModel()->isSelected(index_);
    s.focused = view_->hasFocus() && view_->currentIndex() == index_;
    if (view_->model()->hasChildren(index_)) {
      s.expandable = true;
      s.expanded = view_->isExpanded(index_);
      s.collapsed = !s.expanded;
    }
    // A row scrolled out of the viewport reads as offscreen.
    if (!view_->viewport()->rect().intersects(view_->visualRect(index_))) s.offscreen = true;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
  QStringList keyBindingsForAction(const QString& action) const override {
    return action == pressAction() ? QStringList{QStringLiteral("Return")} : QStringList{};
  }
  // Both actions make the row current and focus the tree. Only the press action also opens the
  // row.
  void doAction(const QString& action) override {
    if (!isValid() || view_->control->ViewDead()) return;
    if (action != pressAction() && action != setFocusAction()) return;
    // The row becomes the chosen one, as the arrow keys make it.
    view_->setCurrentIndex(index_);
    view_->setFocus(Qt::OtherFocusReason);
    if (action == pressAction()) view_->control->DblClick();
  }

 private:
  QPersistentModelIndex index_;
};

// The tree with those rows. Child 0 is the header, as in Qt's own reading
// (the view numbers its accessibility events so), then the rows shown, top
// to bottom.
class TreeAccessible : public QAccessibleWidget {
 public:
  explicit TreeAccessible(TreeWidgetView* w) : QAccessibleWidget(w, QAccessible::Tree) {}
  ~TreeAccessible() override {
    for (const auto& r : rows_) QAccessible::deleteAccessibleInterface(r.second);
  }
  int childCount() const override { return int(Shown().size()) + 1; }
  QAccessibleInterface* child(int i) const override {
    if (i == 0) return QAccessible::queryAccessibleInterface(View()->header());
    const std::vector<QModelIndex> shown = Shown();
    // Indexes run from 1 to the number of shown rows. Anything outside that range gets null.
    if (i < 1 || i > int(shown.size())) return nullptr;
    return RowOf(shown[size_t(i - 1)]);
  }
  int indexOfChild(const QAccessibleInterface* c) const override {
    if (!c) return -1;
    if (c->object() == View()->header()) return 0;
    for (const auto& r : rows_) {
      if (QAccessible::accessibleInterface(r.second) != c) continue;
      const std::vector<QModelIndex> shown = Shown();
      // A row that is no longer shown, for example one under a collapsed parent, gets -1.
      const auto at = std::find(shown.begin(), shown.end(), QModelIndex(r.first));
      return at == shown.end() ? -1 : int(at - shown.begin()) + 1;
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint p = View()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex i = View()->indexAt(p);
    return i.isValid() ? RowOf(i.siblingAtColumn(0)) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    const QModelIndex i = View()->currentIndex();
    return i.isValid() ? RowOf(i.siblingAtColumn(0)) : nullptr;
  }

 private:
  TreeWidgetView* View() const { return static_cast<TreeWidgetView*>(widget()); }
  // Walks indexBelow from the first top-level row, so it yields only rows whose ancestors are all
  // expanded, in screen order.
  std::vector<QModelIndex> Shown() const {
    std::vector<QModelIndex> shown;
    const QAbstractItemModel* m = View()->model();
    for (QModelIndex i = m->rowCount() ? m->index(0, 0) : QModelIndex(); i.isValid(); i = View()->indexBelow(i))
      shown.push_back(i);
    return shown;
  }
  // One interface per row while the row lives; those of rows gone are let go.
  QAccessibleInterface* RowOf(const QModelIndex& index) const {
    // Each lookup first lets go of the interfaces of rows that are gone. The lookup is linear in
    // the number of rows cached.
    for (auto it = rows_.begin(); it != rows_.end();) {
      if (!it->first.isValid()) {
        QAccessible::deleteAccessibleInterface(it->second);
        it = rows_.erase(it);
        continue;
      }
      if (it->first == index) return QAccessible::accessibleInterface(it->second);
      ++it;
    }
    auto* row = new TreeRowAccessible(View(), index);
    // Registering gives Qt ownership and an id; the destructor deletes the remaining ones by that
    // id.
    rows_.emplace_back(QPersistentModelIndex(index), QAccessible::registerAccessibleInterface(row));
    return row;
  }
  mutable std::vector<std::pair<QPersistentModelIndex, QAccessible::Id>> rows_;
};

QAccessibleInterface* TreeAccessibleFactory(const QString& className, QObject* o) {
  auto* view = dynamic_cast<TreeWidgetView*>(o);
  // Applies only to this control's tree views. Other QTreeWidgets keep Qt's own reading.
  if (!view || className != QLatin1String("QTreeWidget")) return nullptr;
  return new TreeAccessible(view);
}

// The page control hands its focus to its tab bar, which reads as the page
// tab list; Qt would read the control itself as one more focus stop, nameless
// and focused together with its tab bar.
class PageControlAccessible : public QAccessibleWidget {
 public:
  explicit PageControlAccessible(QTabWidget* w) : QAccessibleWidget(w) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = s.focused = false;
    return s;
  }
};

QAccessibleInterface* PageControlAccessibleFactory(const QString& className, QObject* o) {
  auto* view = qobject_cast<QTabWidget*>(o);
  // Applies only to a tab widget that hands its focus to a proxy.
  if (!view || className != QLatin1String("QTabWidget") || !view->focusProxy()) return nullptr;
  return new PageControlAccessible(view);
}

}  // namespace

void vcl::InstallTreeAccessibility() {
  QAccessible::installFactory(TreeAccessibleFactory);
  QAccessible::installFactory(PageControlAccessibleFactory);
}

TTreeView::TTreeView(TComponent* owner) : TWinControl(owner), nodes_(std::make_unique<TTreeNodes>(this)) {
  auto* w = new TreeWidgetView(this);
  w->setHeaderHidden(true);
  w->setColumnCount(1);
  color_ = clWindow;
  width_ = 121;
  height_ = 97;
  AttachView(w);
  // Ignored during a rebuild. Otherwise the row's stored id is mapped back to its node, and
  // OnChange fires only when the selection really moves.
  QObject::connect(w, &QTreeWidget::currentItemChanged, w, [this](QTreeWidgetItem* cur, QTreeWidgetItem*) {
    if (ViewDead() || rebuilding_ || !cur) return;
    TTreeNode* n = nodes_->FindByIdInternal(cur->data(0, Qt::UserRole).toInt());
    if (!n || n == Selected()) return;
    {
      ModelLock l(ModelMutex());
      selected_ = n;
    }
    vcl::Fire(OnChange, this, n);
  });
  QObject::connect(w, &QTreeWidget::itemClicked, w, [this](QTreeWidgetItem*, int) {
    if (!ViewDead()) Click();
  });
  QObject::connect(w, &QTreeWidget::itemDoubleClicked, w, [this](QTreeWidgetItem*, int) {
    if (!ViewDead()) DblClick();
  });
  // The view's expand and collapse are copied into the model without Changed, so no rebuild is
  // queued.
  auto expanded = [this](QTreeWidgetItem* it, bool v) {
    if (ViewDead() || rebuilding_) return;
    TTreeNode* n = nodes_->FindByIdInternal(it->data(0, Qt::UserRole).toInt());
    if (!n) return;
    {
      ModelLock l(ModelMutex());
      n->expanded_ = v;
    }
  };
  QObject::connect(w, &QTreeWidget::itemExpanded, w, [expanded](QTreeWidgetItem* it) { expanded(it, true); });
  QObject::connect(w, &QTreeWidget::itemCollapsed, w, [expanded](QTreeWidgetItem* it) { expanded(it, false); });
}

TTreeView::~TTreeView() {
  BeginDestroy();
  ModelLock l(ModelMutex());
  // The selection is cleared before the nodes are freed, all under the lock.
  selected_ = nullptr;
  nodes_->roots_.clear();
}

TTreeNode* TTreeView::Selected() const { ModelLock l(ModelMutex()); return selected_; }

void TTreeView::SetReadOnly(bool v) { ModelLock l(ModelMutex()); readOnly_ = v; }

void TTreeView::NodesChangedInternal() {
  {
    ModelLock l(ModelMutex());
    // Many changes before the GUI thread runs coalesce into one rebuild. The flag is cleared just
    // before the rebuild, so a change made during it queues another.
    if (rebuildPending_) return;
    rebuildPending_ = true;
  }
  OnGui([this] {
    {
      ModelLock l(ModelMutex());
      rebuildPending_ = false;
    }
    RebuildView();
  });
}

// Recreates every row from the model, holding the lock through the walk. rebuilding_ and the
// signal blocker keep the change handlers from writing back into the model.
void TTreeView::RebuildView() {
  auto* w = static_cast<QTreeWidget*>(Widget());
  if (!w) return;
  rebuilding_ = true;
  QSignalBlocker b(w);
  w->clear();
  QTreeWidgetItem* current = nullptr;
  ModelLock l(ModelMutex());
  std::function<void(const std::vector<std::unique_ptr<TTreeNode>>&, QTreeWidgetItem*)> add =
      [&](const std::vector<std::unique_ptr<TTreeNode>>& list, QTreeWidgetItem* parent) {
        for (const auto& n : list) {
          auto* it = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(w);
          it->setText(0, vcl::ToQ(n->text_));
          // The node's id goes on the row, which is how the signal handlers find the node.
          it->setData(0, Qt::UserRole, n->id_);
          if (n.get() == selected_) current = it;
          add(n->children_, it);
          it->setExpanded(n->expanded_);
        }
      };
  add(nodes_->roots_, nullptr);
  // Without a chosen node the view is left with none set, so that Tab into
  // it makes its first row current (shown and read) as Qt's views do.
  if (current) w->setCurrentItem(current);
  rebuilding_ = false;
}

void TTreeView::ApplyColor() {
  vcl::ShowColorRole(Widget(), QPalette::Base, Color());
}

// ---- TProgressBar ----------------------------------------------------------

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {
  // Made apart, whatever its parent: the trough takes the desktop's face
  // colour below.
  auto* w = new QProgressBar(vcl::ViewNursery());
  // The text is hidden, so only the bar shows.
  w->setTextVisible(false);
  // A trough in the face colour: an empty bar does not look like an edit.
  QPalette pal = w->palette();
  pal.setColor(QPalette::Base, pal.color(QPalette::Window));
  w->setPalette(pal);
  // The default size is 150 by 16.
  width_ = 150;
  height_ = 16;
  AttachView(w);
  // The initial range is pushed to the view.
  ApplyRange();
}

int TProgressBar::Position() const { ModelLock l(ModelMutex()); return position_; }
void TProgressBar::SetMin(int v) {
  { ModelLock l(ModelMutex()); min_ = v; position_ = std::max(position_, min_); }
  OnGui([this] { ApplyRange(); });
}
void TProgressBar::SetMax(int v) {
  { ModelLock l(ModelMutex()); max_ = v; position_ = std::min(position_, max_); }
  OnGui([this] { ApplyRange(); });
}
void TProgressBar::SetPosition(int v) {
  {
    ModelLock l(ModelMutex());
    // With a range of 0 to 100, 150 becomes 100. A maximum below the minimum counts as the
    // minimum: with min 10 and max 5, any value becomes 10.
    position_ = std::clamp(v, min_, std::max(min_, max_));
  }
  OnGui([this] { ApplyRange(); });
}

void TProgressBar::ApplyRange() {
  auto* w = static_cast<QProgressBar*>(Widget());
  if (!w) return;
  ModelLock l(ModelMutex());
  // The view never gets a maximum below its minimum.
  w->setRange(min_, std::max(min_, max_));
  w->setValue(position_);
}
