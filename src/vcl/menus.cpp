// Main menu and menu items over QMenuBar/QMenu/QAction.
#include "vcl/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "vcl/forms.h"
#include "vcl/qtbridge.h"
#include "vcl/reading.h"

using vcl::ModelLock;
using vcl::ModelMutex;

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) { vcl::EnsureApplication(); }

// Marked as destroying first: items dying inside DestroyComponents call Remove on this one, and
// Remove queues no rebuild while Destroying() holds.
TMenuItem::~TMenuItem() {
  destroying_ = true;
  DestroyComponents();
  if (parent_) parent_->Remove(this);
  // Sub-items still listed lose their parent, so their own destructors never call Remove on this
  // dead item.
  for (TMenuItem* i : items_) i->parent_ = nullptr;
  delete action_;
  delete menu_;
}

// The model changes under the lock; the view is updated later on the GUI thread by Apply, which
// reads the model again.
void TMenuItem::SetCaption(const String& s) {
  { ModelLock l(ModelMutex()); caption_ = s; }
  OnGui([this] { Apply(); });
}
String TMenuItem::Caption() const {
  ModelLock l(ModelMutex());
  return vcl::WithoutMnemonic(caption_);
}
bool TMenuItem::Enabled() const { ModelLock l(ModelMutex()); return enabled_; }
void TMenuItem::SetEnabled(bool v) {
  { ModelLock l(ModelMutex()); enabled_ = v; }
  OnGui([this] { Apply(); });
}
void TMenuItem::SetVisible(bool v) {
  { ModelLock l(ModelMutex()); visible_ = v; }
  OnGui([this] { Apply(); });
}
int TMenuItem::Count() const { ModelLock l(ModelMutex()); return int(items_.size()); }
TMenuItem* TMenuItem::Items(int i) const {
  ModelLock l(ModelMutex());
  if (i < 0 || i >= int(items_.size())) {
    // An index outside 0..Count()-1 throws instead of returning null.
    throw EListError("List index out of bounds (" + platform::IntToStr(i) + ")");
  }
  return items_[size_t(i)];
}
void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }
void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  // An item moved from another menu (or within this one) leaves its old place first, so the index
  // counts the list without it.
  if (item->parent_) item->parent_->Remove(item);
  {
    ModelLock l(ModelMutex());
    // Out-of-range indexes clamp: with 2 items, Insert(-3) puts it first and Insert(99) puts it
    // last.
    index = std::clamp(index, 0, int(items_.size()));
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
  }
  OnGui([this] { RebuildInternal(); });
}
void TMenuItem::Remove(TMenuItem* item) {
  {
    ModelLock l(ModelMutex());
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    item->parent_ = nullptr;
  }
  if (!Destroying()) OnGui([this] { RebuildInternal(); });
}

void TMenuItem::Click() {
  if (!Enabled()) return;
  vcl::Fire(OnClick, this);
}

void TMenuItem::Apply() {
  String cap;
  bool en, vis;
  {
    ModelLock l(ModelMutex());
    cap = caption_;
    en = enabled_;
    vis = visible_;
  }
  // An item with sub-items shows as its QMenu's action; one not yet placed by a rebuild has no
  // action and is skipped.
  QAction* a = menu_ ? menu_->menuAction() : action_;
  if (!a) return;
  a->setText(vcl::ToQ(cap));
  a->setSeparator(cap == "-");
  a->setEnabled(en);
  a->setVisible(vis);
}

// Rebuilds this item's sub-menu (or the bar, for the root) from the model.
void TMenuItem::RebuildInternal() {
  std::vector<TMenuItem*> kids;
  {
    ModelLock l(ModelMutex());
    kids = items_;
  }
  QWidget* host = bar_ ? static_cast<QWidget*>(bar_) : static_cast<QWidget*>(menu_);
  // The first sub-item turned a leaf into a sub-menu: only the parent's rebuild can swap its
  // action for a QMenu.
  if (!host && !kids.empty() && parent_) {
    // Became a sub-menu: the parent rebuild creates the QMenu.
    parent_->RebuildInternal();
    return;
  }
  if (!host) return;
  // Every action is taken off and added back in model order, so inserts and removals need no
  // diffing.
  for (QAction* a : host->actions()) host->removeAction(a);
  for (TMenuItem* k : kids) {
    if (!k->Count()) {
      if (k->menu_) {
        delete k->menu_;
        k->menu_ = nullptr;
      }
      if (!k->action_) {
        k->action_ = new QAction();
        // The action is the connection's context, so deleting it in the destructor also drops this
        // handler.
        QObject::connect(k->action_, &QAction::triggered, k->action_, [k] {
          if (!k->Destroying()) k->Click();
        });
      }
      host->addAction(k->action_);
    } else {
      if (!k->menu_) k->menu_ = new QMenu();
      host->addAction(k->menu_->menuAction());
      k->RebuildInternal();
    }
    k->Apply();
  }
}

void TMenuItem::AttachToBarInternal(QMenuBar* bar) {
  bar_ = bar;
  RebuildInternal();
}

TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner) {
  // Owned by the main menu, so DestroyComponents in the destructor deletes it.
  root_ = new TMenuItem(this);
  if (auto* f = dynamic_cast<TForm*>(owner)) {
    if (!f->Menu()) f->SetMenu(this);
  }
}

TMainMenu::~TMainMenu() {
  destroying_ = true;
  DestroyComponents();
  root_ = nullptr;
}

void TMainMenu::AttachInternal(QMenuBar* bar) {
  if (root_) root_->AttachToBarInternal(bar);
}
