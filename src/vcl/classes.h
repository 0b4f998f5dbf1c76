#pragma once
// Base classes: TObject, Exception, TComponent (ownership, names), TStrings,
// the one place events are invoked (vcl::Fire) and the GUI-thread plumbing.
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "vcl/types.h"

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// The original's exception base: Message in 1251.
class Exception : public std::exception {
 public:
  explicit Exception(String message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  String Message;
};
class EListError : public Exception {
 public:
  using Exception::Exception;
};
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

namespace vcl {

// An event member of a control: reads and assigns like the std::function F
// it holds, but an unassigned one is a single null pointer (most of a
// control's events are never assigned). Copies copy the handler.
template <class F>
class Event;
template <class R, class... A>
class Event<std::function<R(A...)>> {
 public:
  using Handler = std::function<R(A...)>;

  Event() = default;
  Event(const Event& o) : h_(o.h_ ? std::make_unique<Handler>(*o.h_) : nullptr) {}
  Event(Event&&) noexcept = default;
  Event& operator=(const Event& o) {
    if (this != &o) Assign(o.h_ ? *o.h_ : Handler());
    return *this;
  }
  Event& operator=(Event&&) noexcept = default;
  Event& operator=(std::nullptr_t) {
    h_.reset();
    return *this;
  }
  // A lambda, a function or a Handler; an empty one clears the event.
  template <class G>
    requires(!std::is_same_v<std::remove_cvref_t<G>, Event> &&
             std::is_constructible_v<Handler, G &&>)
  Event& operator=(G&& g) {
    Assign(Handler(std::forward<G>(g)));
    return *this;
  }

  explicit operator bool() const { return h_ != nullptr; }
  // Throws std::bad_function_call when unassigned, as the Handler would.
  R operator()(A... a) const {
    if (!h_) throw std::bad_function_call();
    return (*h_)(std::forward<A>(a)...);
  }
  // A copy of the handler (empty when unassigned). Both overloads, so that
  // `Handler h = c->OnClick;` copies the handler rather than wrapping the
  // event (direct initialisation, `Handler h(c->OnClick)`, would wrap it).
  operator Handler() const { return h_ ? *h_ : Handler(); }
  operator Handler() { return h_ ? *h_ : Handler(); }

 private:
  void Assign(Handler h) {
    if (!h)
      h_.reset();
    else if (h_)
      *h_ = std::move(h);
    else
      h_ = std::make_unique<Handler>(std::move(h));
  }
  std::unique_ptr<Handler> h_;
};

}  // namespace vcl

namespace vcl::hooks {
// The test hooks' reads of state the layer keeps private (defined by them).
struct Access;
}  // namespace vcl::hooks

namespace vcl {

// A lookup by name found nothing of the kind asked: the caller goes on
// without it, and the test hooks (none in the program) record the name.
void LookupMissed(const String& name);

// Every control keeps its state in plain members guarded by this one lock;
// getters and setters take it briefly, so a worker thread reads back what it
// wrote. Events are never fired while it is held.
std::recursive_mutex& ModelMutex();
using ModelLock = std::lock_guard<std::recursive_mutex>;

// True on the thread that created the application object.
bool IsGuiThread();
// Queues fn on the GUI thread, even when called there. Queued calls from one
// thread run in the order they were posted.
void PostToGui(std::function<void()> fn);

// Called inside a catch block at an event's edge: shows the exception in a
// message box (recorded by the test hooks); the program goes on.
void HandleEventException();

// The one function that invokes events: an exception escaping the handler
// is caught here and reported.
template <class F, class... A>
void Fire(const F& handler, A&&... args) {
  if (!handler) return;
  try {
    handler(std::forward<A>(args)...);
  } catch (...) {
    HandleEventException();
  }
}

}  // namespace vcl

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  String Name() const;
  void SetName(const String& name);
  TComponent* Owner() const { return owner_; }

  // Searches the owned components, then theirs (depth first).
  TComponent* FindComponent(const String& name) const;
  // The component of that name and kind; null (and the miss told to the
  // test hooks) when there is none. FindComponent looks without telling.
  template <class T>
  T* Find(const String& name) const {
    T* c = dynamic_cast<T*>(FindComponent(name));
    if (!c) vcl::LookupMissed(name);
    return c;
  }
  // True while this component or one of its owners is being destroyed:
  // no events fire then.
  bool Destroying() const;
  // vcl internal: the hash of Name the name index files it under (under the
  // model lock).
  uint32_t NameHashInternal() const { return nameHash_; }

 protected:
  // Deletes the owned components (newest first). Destructors call it first
  // so that owned controls go while their parents still exist.
  void DestroyComponents();
  bool destroying_ = false;

  // Runs fn on the GUI thread now or later; a queued fn is dropped when this
  // component has been destroyed meanwhile.
  void OnGui(std::function<void()> fn);
  // Expires when this component goes; made at the first call (most
  // components never queue work).
  std::weak_ptr<int> AliveToken() const;

 private:
  friend struct vcl::hooks::Access;
  void InsertComponent(TComponent* c);
  void RemoveComponent(TComponent* c);
  // The depth-first search itself (under the model mutex).
  TComponent* FindInTree(const String& name) const;

  uint32_t nameHash_ = 0;  // in the padding after destroying_
  TComponent* owner_ = nullptr;
  String name_;
  std::vector<TComponent*> components_;
  mutable std::shared_ptr<int> alive_;  // under the model lock
};

// A list of 1251 strings, each with an optional object pointer. Controls own
// theirs (Items, Lines) and redraw when it changes. Thread-safe.
class TStrings : public TObject {
 public:
  TStrings() = default;

  int Count() const;
  String Strings(int i) const;  // throws EListError when out of range
  String operator[](int i) const { return Strings(i); }
  void* Objects(int i) const;

  int Add(const String& s);
  int AddObject(const String& s, void* obj);
  void Clear();
  int IndexOf(const String& s) const;  // exact, -1 when absent
  std::vector<String> ToVector() const;

  // Lines joined with CRLF, each line ended by CRLF.
  String Text() const;
  // Splits on CRLF, LF or CR.
  void SetText(const String& text);

  // Batches change notifications.
  void BeginUpdate();
  void EndUpdate();

  // Control-internal notification, called after every change (not while the
  // model lock is held). kind tells the owner what changed.
  enum class ChangeKind { Reset, Add, Delete };
  std::function<void(ChangeKind kind, int index)> OnChangedInternal;

 private:
  friend struct vcl::hooks::Access;
  struct Item {
    String text;
    void* obj = nullptr;
  };
  void Changed(ChangeKind kind, int index);
  void CheckIndex(int i) const;

  std::vector<Item> items_;
  int updateCount_ = 0;
  bool pendingChange_ = false;
};

class TStringList : public TStrings {};
