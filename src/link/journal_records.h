#pragma once
// Decoded journal records, filled by the record transfers of TMODBUS
// (functions 0x20, 0x17, 0x18) and turned into grid rows by the journal readers.
#include <cstdint>

// One fault or tap-changer switching record. Year .. Extra have the order and
// widths of SYSTEMTIME (its day-of-week and milliseconds slots included).
struct JournalRecord {
  uint16_t Count = 0;      // records in the journal; written only by a count request
  uint16_t Year = 0;       // 2000 + year byte
  uint16_t Month = 0;      // 0 for an empty record
  uint16_t DayOfWeek = 0;  // never written
  uint16_t Day = 0;
  uint16_t Hour = 0;
  uint16_t Minute = 0;
  uint16_t Second = 0;
  uint16_t Extra = 0;      // the byte after the seconds
  uint8_t Cause = 0;       // fault cause; kind byte of a switching record
  uint16_t Inputs = 0;     // bit n-1 = input n
  uint16_t Outputs = 0;    // bit n-1 = relay n
  double Values[27] = {};  // meaning per layout
  uint8_t Status = 0;      // curve type code (low four bits on MN5)
  uint16_t Coef[6] = {};   // transformer ratios sent with the record
  uint16_t Mode = 0;
  uint16_t Aux = 0;        // MN5: faulted phases, bit 2 A, bit 1 B, bit 0 C
  uint32_t Aux32 = 0;      // MN5: fault distance, hundredths of a km
};

// One event record. On the wire the words come as Code, Value, Source.
struct EventRecord {
  uint16_t Count = 0;  // events in the journal; written only by a count request
  uint16_t Year = 0;
  uint16_t Month = 0;
  uint16_t DayOfWeek = 0;  // never written
  uint16_t Day = 0;
  uint16_t Hour = 0;
  uint16_t Minute = 0;
  uint16_t Second = 0;
  uint16_t Extra = 0;
  uint16_t Code = 0;
  uint16_t Source = 0;
  uint16_t Value = 0;
};
