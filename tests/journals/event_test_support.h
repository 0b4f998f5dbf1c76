#pragma once
// One record's texts as the event page shows them, for the event-table tests.
#include <cstdint>
#include <cstdio>
#include <string>

#include "journals/events/engine.h"
#include "journals/events/tables.h"

namespace event_test {

struct Texts {
  String event, value;
};

// Both texts of one record of a variant, starting from what the record
// before left.
inline Texts Describe(int deviceType, uint16_t code, uint16_t source, uint16_t value) {
  const events::EventTable* table = events::EventTableFor(deviceType);
  Texts t{"previous record", ""};
  if (table) events::DescribeEventTexts(*table, code, value, source, t.event, t.value);
  return t;
}

inline std::string Trace(uint16_t code, uint16_t source, uint16_t value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "code 0x%03X source %u value %u", code, source, value);
  return buf;
}

}  // namespace event_test
