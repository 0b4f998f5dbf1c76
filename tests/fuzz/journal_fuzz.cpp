// The journal row formatters, the fault cause tables and the event texts
// against any decoded record.
//
// Input: byte 0 the variant code, byte 1 the values flag and the grid's
// column count, then the record's fields as they come (missing bytes are 0);
// the event texts take their code, value and source from the same bytes.
//
// Oracles: a fault or switching row has exactly the grid's columns, its
// number in column 0, and "Нет события" with nothing else for an empty
// record; an event text is never empty for a code of the variant's table,
// and a row without a value rule leaves the value text empty.
#include <cstring>
#include <string>

#include "fuzz.h"
#include "journals/events/engine.h"
#include "journals/faultcauses.h"
#include "journals/faultrow.h"

namespace {

using fuzz::Bytes;

uint16_t Word(const uint8_t* d, size_t size, size_t at) {
  const uint8_t hi = at < size ? d[at] : 0, lo = at + 1 < size ? d[at + 1] : 0;
  return static_cast<uint16_t>(hi << 8 | lo);
}

void RunJournal(const uint8_t* data, size_t size) {
  const int deviceType = size > 0 ? data[0] % 16 : 0;
  const bool values = size > 1 && (data[1] & 0x80);
  const int columns = size > 1 ? data[1] & 0x3F : 16;
  JournalRecord r;
  r.Year = Word(data, size, 2);
  r.Month = Word(data, size, 4) % 16;
  r.Day = Word(data, size, 6);
  r.Hour = Word(data, size, 8);
  r.Minute = Word(data, size, 10);
  r.Second = Word(data, size, 12);
  r.Cause = static_cast<uint8_t>(Word(data, size, 14));
  r.Inputs = Word(data, size, 16);
  r.Outputs = Word(data, size, 18);
  for (size_t i = 0; i < 27; ++i) {
    double v = 0;
    if (20 + i * 8 + 8 <= size) std::memcpy(&v, data + 20 + i * 8, 8);
    else v = static_cast<int16_t>(Word(data, size, 20 + i * 2)) * 0.01;
    r.Values[i] = v;
  }
  r.Status = static_cast<uint8_t>(Word(data, size, 240));
  for (size_t i = 0; i < 6; ++i) r.Coef[i] = Word(data, size, 242 + i * 2);
  r.Mode = Word(data, size, 254);
  r.Aux = Word(data, size, 256);
  r.Aux32 = Word(data, size, 258);

  const FaultCauseText cause = DescribeFaultCause(deviceType, r.Cause);
  if (!cause.text || !*cause.text) fuzz::Fail("journal", "a cause without text", data, size);
  const auto row = FormatFaultRow(deviceType, values, 7, r, cause.text, columns);
  if (static_cast<int>(row.size()) != columns) fuzz::Fail("journal", "fault row of another width", data, size);
  if (columns > 0 && row[0] != "7") fuzz::Fail("journal", "fault row without its number", data, size);
  if ((r.Month == 0 || r.Cause == 0) && columns > 2) {
    for (int c = 1; c < columns; ++c)
      if (c != 2 && !row[static_cast<size_t>(c)].empty()) fuzz::Fail("journal", "an empty record shows a value", data, size);
    if (row[2] != "Нет события") fuzz::Fail("journal", "an empty record without its text", data, size);
  }
  const auto oltc = FormatOltcRow(3, r, columns);
  if (static_cast<int>(oltc.size()) != columns) fuzz::Fail("journal", "switching row of another width", data, size);

  const uint16_t code = Word(data, size, 14), value = Word(data, size, 16), source = Word(data, size, 18);
  if (const events::EventTable* table = events::EventTableFor(deviceType)) {
    String event, valueText;
    events::DescribeEventTexts(*table, code, value, source, event, valueText);
    const events::EventRow* known = events::FindEventRow(*table, code);
    if (event.empty() && (known || table->unknown)) fuzz::Fail("journal", "an event without text", data, size);
    if (known && known->rule == events::ValueRule::None && !valueText.empty())
      fuzz::Fail("journal", "a value text for a row without value", data, size);
  }
}

std::vector<Bytes> JournalStartInputs() {
  std::vector<Bytes> inputs;
  for (uint8_t type : {0, 2, 4, 7, 8, 9, 10, 11, 12}) {
    Bytes b(260, 0);
    b[0] = type;
    b[1] = 0x80 | 34;
    b[3] = 24;
    b[5] = 3;
    b[15] = 1;
    b[17] = 5;
    inputs.push_back(b);
  }
  return inputs;
}

}  // namespace

FUZZ_TARGET(journal, RunJournal, JournalStartInputs);
