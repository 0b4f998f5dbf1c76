#pragma once
// Thread command 21: the oscillogram list read into the page's grid, and the
// text of one list row. Needs no window: the link tests and benchmarks run it.
#include <cstdint>

#include "platform/text.h"

class Tread_Modbus;

namespace osc {

// True for the variants with the MN5-family boxes.
bool MN5Family(int deviceType);
// The list row text of one header: "05/03/2012  09.07.45  время записи. 3 cек.".
struct ListStamp {
  unsigned Year, Month, Day, Hour, Minute, Second;
  uint32_t PeriodCount;
};
String ListRowText(const ListStamp& s);

}  // namespace osc

// Installed by the page.
void ReadOscillogramList(Tread_Modbus& t);
