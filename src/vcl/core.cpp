// Model lock, GUI-thread dispatch, event exceptions, TComponent, TStrings.
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

#include "vcl/forms.h"
#include "vcl/qtbridge.h"

namespace vcl {

std::recursive_mutex& ModelMutex() {
  static std::recursive_mutex m;
  return m;
}

bool IsGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return true;  // no application: everything runs inline
  return QThread::currentThread() == app->thread();
}

namespace {

// Qt's event queue is not built with ThreadSanitizer, so it cannot see that
// what a thread did before posting a call happens before the call runs. The
// hand-over says so itself: the closure travels in an event of ours, made
// before a release on it; the GUI thread acquires it before running it.
#if defined(__SANITIZE_THREAD__)
void HandOverRelease(void* event) { __tsan_release(event); }
void HandOverAcquire(void* event) { __tsan_acquire(event); }
#else
void HandOverRelease(void*) {}
void HandOverAcquire(void*) {}
#endif

class ClosureEvent : public QEvent {
 public:
  static QEvent::Type Kind() {
    static const QEvent::Type kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kind;
  }
  explicit ClosureEvent(std::function<void()> f) : QEvent(Kind()), fn(std::move(f)) {}
  std::function<void()> fn;
};

// Runs the closures posted to the GUI thread, in the order posted.
class DispatchObject : public QObject {
 public:
  using QObject::QObject;
  bool event(QEvent* e) override {
    HandOverAcquire(e);  // before the first read of the event (no effect on Qt's own)
    if (e->type() != ClosureEvent::Kind()) return QObject::event(e);
    const std::function<void()> fn = std::move(static_cast<ClosureEvent*>(e)->fn);
    fn();
    return true;
  }
};

}  // namespace

QObject* Dispatcher() {
  static QObject* d = nullptr;
  if (!d && QCoreApplication::instance()) {
    d = new DispatchObject(QCoreApplication::instance());
  }
  return d;
}

void PostToGui(std::function<void()> fn) {
  QObject* d = Dispatcher();
  if (!d) {
    fn();
    return;
  }
  auto* event = new ClosureEvent(std::move(fn));
  HandOverRelease(event);
  QCoreApplication::postEvent(d, event);  // the queue owns the event from here
}

void HandleEventException() {
  try {
    throw;
  } catch (const std::exception& e) {
    if (Application) {
      Application->ShowException(e);
    }
  } catch (...) {
    if (Application) Application->ShowException(Exception("Unknown exception"));
  }
}

}  // namespace vcl

TColor ColorToRGB(TColor c) {
  if ((c & 0xFF000000u) != clSystemColor) {
    if (c == clNone) return clWhite;
    if (c == clDefault) return clWindow == c ? clWhite : ColorToRGB(clWindow);
    return c & 0xFFFFFF;
  }
  // The classic Windows scheme, BGR.
  static constexpr TColor kSystem[] = {
      0xC8C8C8,  // clScrollBar
      0x000000,  // clBackground
      0xD1B499,  // clActiveCaption
      0xDBCDBF,  // clInactiveCaption
      0xF0F0F0,  // clMenu
      0xFFFFFF,  // clWindow
      0x646464,  // clWindowFrame
      0x000000,  // clMenuText
      0x000000,  // clWindowText
      0x000000,  // clCaptionText
      0xB4B4B4,  // clActiveBorder
      0xFCF7F4,  // clInactiveBorder
      0xABABAB,  // clAppWorkSpace
      0xFF9933,  // clHighlight
      0xFFFFFF,  // clHighlightText
      0xF0F0F0,  // clBtnFace
      0xA0A0A0,  // clBtnShadow
      0x6D6D6D,  // clGrayText
      0x000000,  // clBtnText
      0x000000,  // clInactiveCaptionText
      0xFFFFFF,  // clBtnHighlight
      0x696969,  // cl3DDkShadow
      0xE3E3E3,  // cl3DLight
      0x000000,  // clInfoText
      0xE1FFFF,  // clInfoBk
  };
  const unsigned idx = c & 0xFF;
  if (idx < std::size(kSystem)) return kSystem[idx];
  return 0;
}

// ---- TComponent ------------------------------------------------------------

namespace {

// Every named component (under the model mutex) in an open-addressing
// table by the case-blind hash of its name: a look-up reads one run of slots
// and walks owner chains from the owners (containers, often used) instead of
// the whole tree of a window. A slot is the component alone; its hash is kept
// in the component.
class NameIndex {
 public:
  void Add(TComponent* c) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    Place(c);
    ++used_;
  }
  void Remove(TComponent* c) {
    if (slots_.empty()) return;
    const size_t mask = slots_.size() - 1;
    size_t i = c->NameHashInternal() & mask;
    while (slots_[i] && slots_[i] != c) i = (i + 1) & mask;
    if (!slots_[i]) return;
    // Later slots of the run move back into the gap where their home allows.
    for (size_t j = (i + 1) & mask; slots_[j]; j = (j + 1) & mask) {
      if (((j - slots_[j]->NameHashInternal()) & mask) >= ((j - i) & mask)) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = nullptr;
    --used_;
  }
  // f(component) for every component whose name has this hash.
  template <class F>
  void ForEach(uint32_t hash, F f) const {
    if (slots_.empty()) return;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask; slots_[i]; i = (i + 1) & mask)
      if (slots_[i]->NameHashInternal() == hash) f(slots_[i]);
  }

 private:
  void Place(TComponent* c) {
    const size_t mask = slots_.size() - 1;
    size_t i = c->NameHashInternal() & mask;
    while (slots_[i]) i = (i + 1) & mask;
    slots_[i] = c;
  }
  void Grow() {
    std::vector<TComponent*> old = std::move(slots_);
    slots_.assign(std::max<size_t>(1024, old.size() * 2), nullptr);
    for (TComponent* c : old)
      if (c) Place(c);
  }
  std::vector<TComponent*> slots_;  // a power of two; null: free
  size_t used_ = 0;
};

uint32_t NameHash(const String& name) {
  return static_cast<uint32_t>(platform::HashText1251(name));
}

NameIndex& Names() {
  static auto* index = new NameIndex;
  return *index;
}

void Unindex(const String& name, TComponent* c) {
  if (!name.empty()) Names().Remove(c);
}

}  // namespace

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->InsertComponent(this);
}

TComponent::~TComponent() {
  destroying_ = true;
  {
    vcl::ModelLock l(vcl::ModelMutex());
    Unindex(name_, this);
  }
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
  destroying_ = true;
  while (true) {
    TComponent* c = nullptr;
    {
      vcl::ModelLock l(vcl::ModelMutex());
      if (components_.empty()) break;
      c = components_.back();
      components_.pop_back();
      c->owner_ = nullptr;
      Unindex(c->name_, c);
    }
    c->destroying_ = true;
    delete c;
  }
}

bool TComponent::Destroying() const {
  for (const TComponent* c = this; c; c = c->owner_) {
    if (c->destroying_) return true;
  }
  return false;
}

String TComponent::Name() const {
  vcl::ModelLock l(vcl::ModelMutex());
  return name_;
}

void TComponent::SetName(const String& name) {
  vcl::ModelLock l(vcl::ModelMutex());
  Unindex(name_, this);
  name_ = name;
  nameHash_ = NameHash(name_);
  if (!name_.empty()) Names().Add(this);
}

TComponent* TComponent::FindComponent(const String& name) const {
  if (name.empty()) return nullptr;
  vcl::ModelLock l(vcl::ModelMutex());
  TComponent* found = nullptr;
  bool more = false;
  Names().ForEach(NameHash(name), [&](TComponent* c) {
    const TComponent* o = c->owner_;
    while (o && o != this) o = o->owner_;
    if (!o || !platform::SameText1251(c->name_, name)) return;
    more = more || found;
    found = c;
  });
  // Two of that name below this one: the walk below decides which is first.
  return more ? FindInTree(name) : found;
}

TComponent* TComponent::FindInTree(const String& name) const {
  // Compared in place: no copy of every name on every look-up.
  for (TComponent* c : components_) {
    if (platform::SameText1251(c->name_, name)) return c;
  }
  for (TComponent* c : components_) {
    if (TComponent* f = c->FindInTree(name)) return f;
  }
  return nullptr;
}

void TComponent::OnGui(std::function<void()> fn) {
  if (vcl::IsGuiThread()) {
    fn();
    return;
  }
  std::weak_ptr<int> alive = AliveToken();
  vcl::PostToGui([alive, fn = std::move(fn)] {
    if (alive.lock()) fn();
  });
}

std::weak_ptr<int> TComponent::AliveToken() const {
  vcl::ModelLock l(vcl::ModelMutex());
  if (!alive_) alive_ = std::make_shared<int>(0);
  return alive_;
}

void TComponent::InsertComponent(TComponent* c) {
  vcl::ModelLock l(vcl::ModelMutex());
  components_.push_back(c);
}

void TComponent::RemoveComponent(TComponent* c) {
  vcl::ModelLock l(vcl::ModelMutex());
  components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
}

// ---- TStrings --------------------------------------------------------------

void TStrings::CheckIndex(int i) const {
  const int n = int(items_.size());
  if (i < 0 || i >= n) {
    throw EListError("List index out of bounds (" + platform::IntToStr(i) + ")");
  }
}

void TStrings::Changed(ChangeKind kind, int index) {
  {
    vcl::ModelLock l(vcl::ModelMutex());
    if (updateCount_ > 0) {
      pendingChange_ = true;
      return;
    }
  }
  if (OnChangedInternal) OnChangedInternal(kind, index);
}

int TStrings::Count() const {
  vcl::ModelLock l(vcl::ModelMutex());
  return int(items_.size());
}

String TStrings::Strings(int i) const {
  vcl::ModelLock l(vcl::ModelMutex());
  CheckIndex(i);
  return items_[size_t(i)].text;
}

void* TStrings::Objects(int i) const {
  vcl::ModelLock l(vcl::ModelMutex());
  CheckIndex(i);
  return items_[size_t(i)].obj;
}

int TStrings::Add(const String& s) { return AddObject(s, nullptr); }

int TStrings::AddObject(const String& s, void* obj) {
  int i;
  {
    vcl::ModelLock l(vcl::ModelMutex());
    items_.push_back(Item{s, obj});
    i = int(items_.size()) - 1;
  }
  Changed(ChangeKind::Add, i);
  return i;
}

void TStrings::Clear() {
  {
    vcl::ModelLock l(vcl::ModelMutex());
    if (items_.empty()) return;
    items_.clear();
  }
  Changed(ChangeKind::Reset, -1);
}

int TStrings::IndexOf(const String& s) const {
  vcl::ModelLock l(vcl::ModelMutex());
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].text == s) return int(i);
  }
  return -1;
}

std::vector<String> TStrings::ToVector() const {
  vcl::ModelLock l(vcl::ModelMutex());
  std::vector<String> v;
  v.reserve(items_.size());
  for (const Item& it : items_) v.push_back(it.text);
  return v;
}

String TStrings::Text() const {
  vcl::ModelLock l(vcl::ModelMutex());
  String out;
  for (const Item& it : items_) {
    out += it.text;
    out += "\r\n";
  }
  return out;
}

void TStrings::SetText(const String& text) {
  std::vector<Item> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size()) {
      if (start < text.size()) lines.push_back(Item{text.substr(start), nullptr});
      break;
    }
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(Item{text.substr(start, i - start), nullptr});
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  {
    vcl::ModelLock l(vcl::ModelMutex());
    items_ = std::move(lines);
  }
  Changed(ChangeKind::Reset, -1);
}

void TStrings::BeginUpdate() {
  vcl::ModelLock l(vcl::ModelMutex());
  ++updateCount_;
}

void TStrings::EndUpdate() {
  bool fire = false;
  {
    vcl::ModelLock l(vcl::ModelMutex());
    if (updateCount_ > 0 && --updateCount_ == 0 && pendingChange_) {
      pendingChange_ = false;
      fire = true;
    }
  }
  if (fire) Changed(ChangeKind::Reset, -1);
}
