/*
 * Turns one journal record into two texts. FindEventRow finds the row of the event code in a table
 * sorted by code. DescribeEventTexts builds the event text from the row's literal, the value part
 * picked by Value and the suffix picked by Source, then AppendValueText fills the value text by
 * the row's rule.
 */
#include "journals/events/engine.h"

#include <algorithm>

#include "journals/journaltext.h"

namespace events {

namespace {

// Linear search; the first matching key wins, and no match gives nullptr.
const char* Pick(Choices list, uint16_t key) {
  for (const Choice& c : list)
    if (c.key == key) return c.text;
  return nullptr;
}

void AppendValueText(const EventRow& row, uint16_t value, String& out) {
  switch (row.rule) {
    case ValueRule::None: return;
    case ValueRule::List:
      if (const char* t = Pick(row.list, value)) out = t;
      else if (row.otherwise) out = row.otherwise;
      return;
    case ValueRule::Scaled:
      // n of 2 gives 0.01, n of 1 gives 0.1, any other n gives 1.0; Value 1234 with n 2 gives
      // 12.34, then the unit.
      out = platform::FloatToStr(static_cast<double>(value) * (row.n == 2 ? 0.01 : row.n == 1 ? 0.1 : 1.0));
      out += row.unit;
      return;
    case ValueRule::Unsigned:
      out = platform::IntToStr(value);
      out += row.unit;
      return;
    case ValueRule::Times10:
      out = platform::IntToStr(static_cast<int32_t>(value) * 10);
      out += row.unit;
      return;
    case ValueRule::Bits: out = BitsToText(value, row.n); return;
    case ValueRule::Signed:
      // Value 0xFFFF reads as -1.
      out = platform::IntToStr(static_cast<int16_t>(value));
      out += row.unit;
      return;
    case ValueRule::BitsGap:
      out = BitsToText(value, row.n);
      // Drops the 7th and 8th characters only when the text is longer than six.
      if (out.size() > 6) out.erase(6, 2);
      return;
    case ValueRule::ListOrDecimal:
      if (const char* t = Pick(row.list, value)) out = t;
      else out = platform::IntToStr(value);
      return;
  }
}

}  // namespace

const EventRow* FindEventRow(const EventTable& table, uint16_t code) {
  // Binary search relies on rows sorted by code; an absent code gives nullptr.
  const auto it = std::lower_bound(table.rows.begin(), table.rows.end(), code,
                                   [](const EventRow& r, uint16_t c) { return r.code < c; });
  return it != table.rows.end() && it->code == code ? &*it : nullptr;
}

void DescribeEventTexts(const EventTable& table, uint16_t code, uint16_t value, uint16_t source,
                        String& eventText, String& valueText) {
  const EventRow* row = FindEventRow(table, code);
  if (!row) {
    if (table.unknown) eventText = table.unknown;
    return;
  }
  eventText = row->text;
  if (const char* part = Pick(row->valueParts, value)) eventText += part;
  // A listed suffix wins over the source number; with neither, Source adds nothing.
  if (const char* suffix = Pick(row->suffixes, source)) {
    eventText += suffix;
  } else if (row->sourceNumber) {
    eventText += row->sourceNumber;
    eventText += platform::IntToStr(source);
  }
  AppendValueText(*row, value, valueText);
}

}  // namespace events
