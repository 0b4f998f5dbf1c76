#pragma once
// Oscillogram header and sample container, filled by the 0x14 transfers of
// TMODBUS and written out as COMTRADE files by the oscillograph.
#include <cstdint>

// Header of one oscillogram. Year .. Milliseconds have the order and widths of
// SYSTEMTIME and are the trigger time. Words are stored zero-extended.
struct OscHeader {
  uint16_t Year = 0;
  uint16_t Month = 0;
  uint16_t DayOfWeek = 0;  // never written
  uint16_t Day = 0;
  uint16_t Hour = 0;
  uint16_t Minute = 0;
  uint16_t Second = 0;
  uint16_t Milliseconds = 0;
  uint32_t ScaleI = 0;      // phase-current channels (M5, MN5, M57)
  uint32_t ScaleI0 = 0;     // a zero-sequence current channel
  uint32_t ScaleU = 0;      // voltage channels (MN5, FR5)
  uint32_t ScaleIHigh = 0;  // FR5 high-voltage side phase currents
  uint32_t ScaleILow = 0;   // FR5 low-voltage side phase currents
  uint32_t PeriodCount = 0; // 20 ms periods
  uint32_t PreTriggerMs = 0;
  uint32_t TriggerCode = 0;
  uint8_t Options = 0;      // MN5: bit 2 set = 12 analog channels
};

// Samples of one downloaded oscillogram: per period one peak magnitude and one
// phase per analog channel, the frequency, and the digital states. Every array
// is zeroed at construction. Never resized or reused.
class TComtrade_dat_MODBUS {
 public:
  TComtrade_dat_MODBUS(uint32_t analogCount, uint32_t digitalCount, uint32_t periodCount);
  virtual ~TComtrade_dat_MODBUS();
  TComtrade_dat_MODBUS(const TComtrade_dat_MODBUS&) = delete;
  TComtrade_dat_MODBUS& operator=(const TComtrade_dat_MODBUS&) = delete;

  double** Magnitude;  // [channel][period], peak value
  double** Phase;      // [channel][period], radians
  double* Frequency;   // [period], Hz to the hundredth (4998 on the wire is 49.98)
  int32_t** Digital;   // [channel][period], 0 or 1
  uint32_t AnalogCount;
  uint32_t DigitalCount;
  uint32_t PeriodCount;
};

// Container shape, period reader length and header length of the variants
// whose oscillograms are read (M5 0, MN5 8, FR5 10, M57 11). The MN5 analog
// count follows bit 2 of the header's Options, as its period decoder does.
struct OscVariantShape {
  uint32_t AnalogCount;
  uint32_t DigitalCount;
  int16_t PeriodLength;  // reply length of the period reader
  int16_t HeaderLength;  // reply length of the header reader
};
// false for a variant without oscillograms.
bool OscShapeFor(int deviceType, uint8_t options, OscVariantShape& shape);
