/*
 * Implements the typed accessors of Variant, the by-name call, the error throwers that
 * TableDispatch::Invoke uses, and the argument conversions of the handlers. Each accessor returns
 * the alternative held or throws EOleException. Call resolves the name through GetIDOfName and
 * then hands the number to Invoke.
 */
#include "automation/variant.h"

#include "platform/text.h"

namespace automation {

namespace {

[[noreturn]] void TypeMismatch() { throw EOleException("Несоответствие типов."); }

}  // namespace

int32_t Variant::AsInt() const {
  if (auto* p = std::get_if<int32_t>(&v_)) return *p;
  TypeMismatch();
}

double Variant::AsDouble() const {
  if (auto* p = std::get_if<double>(&v_)) return *p;
  TypeMismatch();
}

bool Variant::AsBool() const {
  if (auto* p = std::get_if<bool>(&v_)) return *p;
  TypeMismatch();
}

const String& Variant::AsText() const {
  if (auto* p = std::get_if<String>(&v_)) return *p;
  TypeMismatch();
}

// Has its own message because Call goes through here. The constructor stores only a non-null
// DispatchPtr, so an object returned here is never null.
const DispatchPtr& Variant::AsObject() const {
  if (auto* p = std::get_if<DispatchPtr>(&v_)) return *p;
  throw EOleException("Значение не ссылается на объект автоматизации.");
}

Variant Variant::Call(const String& name, InvokeKind kind, std::span<const Variant> args) const {
  // Held while the call runs: the object may drop other references to itself.
  DispatchPtr object = AsObject();
  const int id = object->GetIDOfName(name);
  // A negative number means the name is unknown, so Invoke never runs and the message quotes the
  // name.
  if (id < 0) throw EOleException("Неизвестное имя \"" + name + "\".");
  return object->Invoke(id, kind, args);
}

namespace detail {

void ThrowUnknownMember(int id) {
  throw EOleException("Неизвестный номер члена " + platform::IntToStr(id) + ".");
}

void ThrowWrongKind(const char* name) {
  throw EOleException(String("Член \"") + name + "\" так не вызывается.");
}

void ThrowArgumentCount(const char* name) {
  throw EOleException(String("Неверное число параметров \"") + name + "\".");
}

}  // namespace detail

int32_t ArgIndex(const Variant& v) {
  if (v.Type() == Variant::Kind::Int) return v.AsInt();
  if (v.Type() == Variant::Kind::Double) {
    const double d = v.AsDouble();
    // The range test comes before the cast so an out-of-range double is never converted. 3.0 gives
    // 3, while 2.5 or 3e9 fall through to the mismatch.
    if (d >= -2147483648.0 && d <= 2147483647.0 && d == static_cast<double>(static_cast<int32_t>(d)))
      return static_cast<int32_t>(d);
  }
  TypeMismatch();
}

double ArgNumber(const Variant& v) {
  // An integer is widened to double, so handlers taking numbers accept both kinds.
  if (v.Type() == Variant::Kind::Int) return v.AsInt();
  if (v.Type() == Variant::Kind::Double) return v.AsDouble();
  TypeMismatch();
}

bool ArgBool(const Variant& v) {
  if (v.Type() == Variant::Kind::Bool) return v.AsBool();
  // Any nonzero integer is true; other kinds, text included, are a mismatch.
  if (v.Type() == Variant::Kind::Int) return v.AsInt() != 0;
  TypeMismatch();
}

const String& ArgText(const Variant& v) {
  if (v.Type() == Variant::Kind::Text) return v.AsText();
  TypeMismatch();
}

}  // namespace automation
