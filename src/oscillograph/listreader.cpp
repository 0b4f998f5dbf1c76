/*
 * Reads the terminal's oscillogram count, then each header by number, filling one grid row per
 * header with its number and ListRowText. A failed read calls LinkFault and stops. A count of zero
 * blanks row 1 and leaves two rows. Types other than 0 and the MN5 family return after the count.
 */
#include "oscillograph/listreader.h"

#include "link/modbus.h"
#include "link/osc_records.h"
#include "link/thread.h"
#include "vcl/grids.h"

namespace osc {

bool MN5Family(int deviceType) { return deviceType == 8 || deviceType == 10 || deviceType == 11; }

String ListRowText(const ListStamp& s) {
  const auto two = [](unsigned v) {
    String t = platform::IntToStr(v);
    return t.size() < 2 ? "0" + t : t;
  };
  // Record time is PeriodCount × 20 ms, so 150 periods give 3 seconds.
  return two(s.Day) + "/" + two(s.Month) + "/" + platform::IntToStr(s.Year) + "  " + two(s.Hour) +
         "." + two(s.Minute) + "." + two(s.Second) + "  время записи. " +
         platform::FloatToStr(static_cast<double>(s.PeriodCount) * 20 * 0.001) + " cек.";
}

}  // namespace osc

void ReadOscillogramList(Tread_Modbus& t) {
  TStringGrid* grid = t.Grid;
  if (!t.Device || t.Device->ReadOscCount(t.OscCount) < 0) {
    t.LinkFault();
    return;
  }
  if (t.OscCount == 0) {
    if (grid) {
      grid->SetCells(0, 1, "");
      grid->SetCells(1, 1, "");
      grid->SetRowCount(2);
    }
    return;
  }
  const int type = t.DeviceType;
  if (type != 0 && !osc::MN5Family(type)) return;
  for (int i = 0; i < t.OscCount; ++i) {
    const int n = i + 1;
    // Rows grow one at a time, so a fault leaves the rows read so far plus one empty row; RowsRead
    // counts the filled ones.
    if (grid) grid->SetRowCount(i + 2);
    OscHeader h;  // fresh for every header: a layout writes only its own fields
    int r;
    switch (type) {
      case 0: r = t.Device->ReadOscHeader_M5(n, &h, 24); break;
      case 8: r = t.Device->ReadOscHeader_M5(n, &h, 28); break;
      case 10: r = t.Device->ReadOscHeader_FR5(n, &h, 28); break;
      default: r = t.Device->ReadOscHeader_FR5(n, &h, 26); break;
    }
    if (r < 0) {
      t.LinkFault();
      return;
    }
    if (!grid) continue;
    grid->SetCells(0, n, platform::IntToStr(n));
    grid->SetCells(1, n, osc::ListRowText({h.Year, h.Month, h.Day, h.Hour, h.Minute, h.Second, h.PeriodCount}));
    t.RowsRead = n;
  }
}
