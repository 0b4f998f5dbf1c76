#pragma once
// Fault cause texts: the cause byte of a fault record through the cause table
// of the terminal's variant, giving the text of column 2 and the values flag
// of FormatFaultRow. Qt-free.
#include <cstdint>

struct FaultCauseText {
  const char* text;
  bool values;  // fill the measured-value columns of the row
};

// "Неизвесное" with flag false for a cause the variant's table does not
// know, for cause 0 and for a variant without a fault journal.
FaultCauseText DescribeFaultCause(int deviceType, uint8_t cause);
