#pragma once
// Late-bound automation: a variant value and objects whose members are
// reached by name at run time (property get, property put, method call), as
// the spreadsheet exports drive the spreadsheet application.
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "platform/text.h"

namespace automation {

// The error of every failed lookup or invocation; Message is shown to the
// user as it stands. UserRefused: the call did not happen because the user
// said no to the application's own question (not a failure to report).
struct EOleException : std::exception {
  String Message;
  bool UserRefused = false;
  explicit EOleException(String m, bool userRefused = false)
      : Message(std::move(m)), UserRefused(userRefused) {}
  const char* what() const noexcept override { return Message.c_str(); }
};

enum class InvokeKind { PropertyGet, PropertyPut, Method };

class Dispatch;
using DispatchPtr = std::shared_ptr<Dispatch>;

class Variant {
 public:
  enum class Kind { Empty, Int, Double, Bool, Text, Object };

  Variant() = default;
  Variant(int v) : v_(static_cast<int32_t>(v)) {}
  Variant(double v) : v_(v) {}
  Variant(bool v) : v_(v) {}
  Variant(const char* v) : v_(String(v)) {}
  Variant(String v) : v_(std::move(v)) {}
  Variant(DispatchPtr v) {
    if (v) v_ = std::move(v);
  }

  Kind Type() const { return static_cast<Kind>(v_.index()); }
  bool IsEmpty() const { return Type() == Kind::Empty; }
  bool IsObject() const { return Type() == Kind::Object; }
  // The value held; EOleException when it is of another kind.
  int32_t AsInt() const;
  double AsDouble() const;
  bool AsBool() const;
  const String& AsText() const;
  const DispatchPtr& AsObject() const;

  // Drops the value; an object reference is released.
  void Clear() { v_ = std::monostate{}; }

  // Calls on the object held, arguments in the order written; for a put the
  // new value comes last. EOleException when the variant holds no object,
  // the member is unknown or the object refuses the call.
  template <class... A>
  Variant OlePropertyGet(const String& name, const A&... args) const {
    const std::array<Variant, sizeof...(A)> a{Variant(args)...};
    return Call(name, InvokeKind::PropertyGet, a);
  }
  template <class... A>
  void OlePropertySet(const String& name, const A&... args) const {
    const std::array<Variant, sizeof...(A)> a{Variant(args)...};
    Call(name, InvokeKind::PropertyPut, a);
  }
  template <class... A>
  void OleProcedure(const String& name, const A&... args) const {
    const std::array<Variant, sizeof...(A)> a{Variant(args)...};
    Call(name, InvokeKind::Method, a);
  }
  template <class... A>
  Variant OleFunction(const String& name, const A&... args) const {
    const std::array<Variant, sizeof...(A)> a{Variant(args)...};
    return Call(name, InvokeKind::Method, a);
  }

  Variant Call(const String& name, InvokeKind kind, std::span<const Variant> args) const;

 private:
  std::variant<std::monostate, int32_t, double, bool, String, DispatchPtr> v_;
};

// An automation object: its members are looked up by name, without regard
// to case, and then invoked with positional arguments.
class Dispatch {
 public:
  virtual ~Dispatch() = default;
  // The member's number, or -1 when the object has no member of that name.
  virtual int GetIDOfName(const String& name) const = 0;
  virtual Variant Invoke(int id, InvokeKind kind, std::span<const Variant> args) = 0;
};

// Objects whose members are a table of rows: name, kind(s) of invocation,
// argument count and the handler. Invoke checks the kind and the count
// before the handler runs; the handler checks the argument types.
template <class T>
class TableDispatch : public Dispatch {
 public:
  struct Member {
    const char* Name;
    unsigned Kinds;  // bits of KindBit
    int MinArgs;
    int MaxArgs;
    Variant (T::*Handler)(InvokeKind kind, std::span<const Variant> args);
  };
  static constexpr unsigned KindBit(InvokeKind k) { return 1u << static_cast<unsigned>(k); }
  static constexpr unsigned Get = 1u << static_cast<unsigned>(InvokeKind::PropertyGet);
  static constexpr unsigned Put = 1u << static_cast<unsigned>(InvokeKind::PropertyPut);
  static constexpr unsigned Method = 1u << static_cast<unsigned>(InvokeKind::Method);

  int GetIDOfName(const String& name) const override {
    const auto members = T::Members();
    for (size_t i = 0; i < members.size(); ++i)
      if (platform::SameText1251(name, members[i].Name)) return static_cast<int>(i);
    return -1;
  }
  Variant Invoke(int id, InvokeKind kind, std::span<const Variant> args) override;
};

namespace detail {
[[noreturn]] void ThrowUnknownMember(int id);
[[noreturn]] void ThrowWrongKind(const char* name);
[[noreturn]] void ThrowArgumentCount(const char* name);
// The test hook of a member that raises: throws when one is set for name.
void CheckMemberHook(const char* name);
}  // namespace detail

template <class T>
Variant TableDispatch<T>::Invoke(int id, InvokeKind kind, std::span<const Variant> args) {
  const auto members = T::Members();
  if (id < 0 || static_cast<size_t>(id) >= members.size()) detail::ThrowUnknownMember(id);
  const Member& m = members[static_cast<size_t>(id)];
  if (!(m.Kinds & KindBit(kind))) detail::ThrowWrongKind(m.Name);
  const int n = static_cast<int>(args.size());
  if (n < m.MinArgs || n > m.MaxArgs) detail::ThrowArgumentCount(m.Name);
  detail::CheckMemberHook(m.Name);
  return (static_cast<T*>(this)->*m.Handler)(kind, args);
}

// Argument conversions of the handlers: EOleException (type mismatch) when
// the value cannot serve.
int32_t ArgIndex(const Variant& v);    // integer, or a whole double
double ArgNumber(const Variant& v);    // integer or double
bool ArgBool(const Variant& v);        // boolean or integer
const String& ArgText(const Variant& v);

// The running instance of a program ("Excel.Application"), while one is held
// or keeps itself alive.
Variant GetActiveObject(const String& progId);
// A new instance of a program.
Variant CreateObject(const String& progId);

}  // namespace automation
