#pragma once
// Event texts: one constexpr table of rows per terminal variant and one
// interpreter (DescribeEventTexts). Qt-free.
//
// A row is data: the event code, the whole event literal (never put together
// at run time), an optional value part appended by Value, a suffix set
// appended by Source, and one value rule that makes the value text. Order
// within the event text: literal, value part, suffix.
//
// Adding a variant: one file events/<variant>.cpp that defines its rows
// (sorted by code; check them with static_assert(SortedUnique(rows))) and
//   extern const EventTable <Variant>Events{rows, "Неизвесное"};
// declared in events/tables.h, plus one line of the dispatch table in
// events/dispatch.cpp mapping its DeviceType codes to it. Suffix sets and
// choice lists that several variants use live in events/shared.h; row blocks
// that several tables hold byte for byte, and the compile-time join that
// splices them into a table, in events/shared_rows.h.
#include <cstdint>
#include <span>

#include "platform/text.h"

namespace events {

// One literal chosen by a 16-bit word (Value or Source), compared whole.
struct Choice {
  uint16_t key;
  const char* text;
};
using Choices = std::span<const Choice>;

enum class ValueRule : uint8_t {
  None,      // the value text stays empty
  List,      // the literal of Value; `otherwise` for every other Value (or empty)
  Scaled,    // Value / 10^decimals in the general decimal form, then the unit
  Unsigned,  // Value in decimal, then the unit
  Times10,   // Value × 10 as a 32-bit decimal, then the unit
  Bits,      // BitsToText(Value, n)
  Signed,    // Value read as a signed 16-bit number, in decimal, then the unit
  ListOrDecimal,  // the literal of Value; Value in decimal for every other Value
  BitsGap,   // BitsToText(Value, n) without its 7th and 8th characters (bits 6 and 7)
};

struct EventRow {
  uint16_t code;
  const char* text;
  ValueRule rule = ValueRule::None;
  Choices list = {};            // List
  const char* otherwise = nullptr;  // List: literal for a Value not listed
  uint8_t n = 0;                // Scaled: decimals (1 or 2); Bits: highest bit
  const char* unit = "";        // Scaled, Unsigned, Times10
  Choices valueParts = {};      // appended to the event text by Value
  Choices suffixes = {};        // appended to the event text by Source
  const char* sourceNumber = nullptr;  // a Source not in `suffixes`: this literal, then Source in decimal
};

// Row builders, so a table reads one row per line.
constexpr EventRow TextRow(uint16_t code, const char* text, Choices suffixes = {}) {
  EventRow r{code, text};
  r.suffixes = suffixes;
  return r;
}
constexpr EventRow ListRow(uint16_t code, const char* text, Choices list, Choices suffixes = {},
                           const char* otherwise = nullptr) {
  EventRow r = TextRow(code, text, suffixes);
  r.rule = ValueRule::List;
  r.list = list;
  r.otherwise = otherwise;
  return r;
}
// decimals: 1 for Value × 0.1, 2 for Value × 0.01, 0 for Value itself.
constexpr EventRow ScaledRow(uint16_t code, const char* text, uint8_t decimals, const char* unit,
                             Choices suffixes = {}) {
  EventRow r = TextRow(code, text, suffixes);
  r.rule = ValueRule::Scaled;
  r.n = decimals;
  r.unit = unit;
  return r;
}
constexpr EventRow DecimalRow(uint16_t code, const char* text, Choices suffixes = {}, const char* unit = "") {
  EventRow r = TextRow(code, text, suffixes);
  r.rule = ValueRule::Unsigned;
  r.unit = unit;
  return r;
}
constexpr EventRow ListOrDecimalRow(uint16_t code, const char* text, Choices list, Choices suffixes = {}) {
  EventRow r = ListRow(code, text, list, suffixes);
  r.rule = ValueRule::ListOrDecimal;
  return r;
}
constexpr EventRow Times10Row(uint16_t code, const char* text, const char* unit, Choices suffixes = {}) {
  EventRow r = TextRow(code, text, suffixes);
  r.rule = ValueRule::Times10;
  r.unit = unit;
  return r;
}
constexpr EventRow BitsRow(uint16_t code, const char* text, uint8_t n, Choices suffixes = {}) {
  EventRow r = TextRow(code, text, suffixes);
  r.rule = ValueRule::Bits;
  r.n = n;
  return r;
}
constexpr EventRow SignedRow(uint16_t code, const char* text, const char* unit, Choices suffixes = {}) {
  EventRow r = TextRow(code, text, suffixes);
  r.rule = ValueRule::Signed;
  r.unit = unit;
  return r;
}
// The same row naming any Source without a suffix by its number.
constexpr EventRow WithSourceNumber(EventRow r, const char* literal) {
  r.sourceNumber = literal;
  return r;
}
constexpr EventRow BitsGapRow(uint16_t code, const char* text, uint8_t n, Choices suffixes = {}) {
  EventRow r = BitsRow(code, text, n, suffixes);
  r.rule = ValueRule::BitsGap;
  return r;
}
// The same row with a value part appended to the event text by Value.
constexpr EventRow WithValueParts(EventRow r, Choices parts) {
  r.valueParts = parts;
  return r;
}

// A variant's table: rows sorted by code; `unknown` is the event text of a
// code without a row (nullptr: the event text is left as it is).
struct EventTable {
  std::span<const EventRow> rows;
  const char* unknown;
};

// Rows sorted by code, no code twice: checked at compile time per table.
constexpr bool SortedUnique(std::span<const EventRow> rows) {
  for (size_t i = 1; i < rows.size(); ++i)
    if (rows[i - 1].code >= rows[i].code) return false;
  return true;
}

// The row of `code`, or nullptr.
const EventRow* FindEventRow(const EventTable& table, uint16_t code);

// Sets the event text and the value text of one record. The value text is
// expected empty on entry.
void DescribeEventTexts(const EventTable& table, uint16_t code, uint16_t value, uint16_t source,
                        String& eventText, String& valueText);

// The table of a variant code, or nullptr for a variant without event texts.
const EventTable* EventTableFor(int deviceType);

}  // namespace events
