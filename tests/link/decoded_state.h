/*
 * Flattens a Decoded bundle (a journal record, an event record, an oscillogram header, per-period
 * samples and a count) into one byte vector so that two decodes can be compared with plain vector
 * equality. Put copies the raw bytes of one value in host order. Append visits the listed fields
 * in a fixed order and walks the sample tables period by period. Snapshot starts from an empty
 * vector and appends once. A field left out of Append never affects a comparison.
 */
#pragma once
// What the journal and oscillogram transfers fill, laid out field by field
// (no padding bytes) so that two reads can be compared. Test code only.
#include <cstdint>
#include <memory>
#include <vector>

#include "link/modbus.h"

namespace decoded {

struct Decoded {
  JournalRecord rec;
  EventRecord ev;
  OscHeader header;
  // The number of samples a snapshot holds follows this object's PeriodCount, AnalogCount and
  // DigitalCount, which Append reads.
  std::unique_ptr<TComtrade_dat_MODBUS> data = std::make_unique<TComtrade_dat_MODBUS>(12, 66, 4);
  uint16_t count = 0;
};

template <class T>
void Put(std::vector<uint8_t>& out, const T& v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}

inline void Append(std::vector<uint8_t>& s, const Decoded& d) {
  const JournalRecord& r = d.rec;
  for (uint16_t v : {r.Count, r.Year, r.Month, r.DayOfWeek, r.Day, r.Hour, r.Minute, r.Second, r.Extra, r.Inputs,
                     r.Outputs, r.Mode, r.Aux})
    Put(s, v);
  Put(s, r.Cause);
  Put(s, r.Status);
  Put(s, r.Aux32);
  for (double v : r.Values) Put(s, v);
  for (uint16_t v : r.Coef) Put(s, v);
  const EventRecord& e = d.ev;
  for (uint16_t v : {e.Count, e.Year, e.Month, e.DayOfWeek, e.Day, e.Hour, e.Minute, e.Second, e.Extra, e.Code,
                     e.Source, e.Value})
    Put(s, v);
  const OscHeader& h = d.header;
  for (uint16_t v : {h.Year, h.Month, h.DayOfWeek, h.Day, h.Hour, h.Minute, h.Second, h.Milliseconds}) Put(s, v);
  for (uint32_t v : {h.ScaleI, h.ScaleI0, h.ScaleU, h.ScaleIHigh, h.ScaleILow, h.PeriodCount, h.PreTriggerMs,
                     h.TriggerCode})
    Put(s, v);
  Put(s, h.Options);
  const TComtrade_dat_MODBUS& t = *d.data;
  for (uint32_t p = 0; p < t.PeriodCount; ++p) {
    Put(s, t.Frequency[p]);
    for (uint32_t a = 0; a < t.AnalogCount; ++a) {
      Put(s, t.Magnitude[a][p]);
      Put(s, t.Phase[a][p]);
    }
    for (uint32_t k = 0; k < t.DigitalCount; ++k) Put(s, t.Digital[k][p]);
  }
  Put(s, d.count);
}

inline std::vector<uint8_t> Snapshot(const Decoded& d) {
  std::vector<uint8_t> s;
  Append(s, d);
  return s;
}

}  // namespace decoded
