// The journal and oscillogram commands (18 to 22) as far as the link carries
// them: the record transfers, LinkFault on a failed exchange, one grid row per
// record with its number and time. The journal and oscillograph pages replace
// them (Tread_Modbus::SetCommandHandler) with their full row texts and files.
#include <memory>

#include "link/modbus.h"
#include "link/osc_records.h"
#include "link/thread.h"
#include "vcl/comctrls.h"
#include "vcl/grids.h"
#include "vcl/stdctrls.h"

namespace {

// Pads a one-digit value with a leading zero, so 7 gives "07" while 12 and 123 are left as they
// are.
String TwoDigits(int v) {
  String s = platform::IntToStr(v);
  return s.size() < 2 ? "0" + s : s;
}

template <class R>
String StampText(const R& r) {
  // Day/month/year, two spaces, then hour.minute.second; the year is printed as it stands,
  // unpadded.
  return TwoDigits(r.Day) + "/" + TwoDigits(r.Month) + "/" + platform::IntToStr(r.Year) + "  " +
         TwoDigits(r.Hour) + "." + TwoDigits(r.Minute) + "." + TwoDigits(r.Second);
}

// Row n: the record number and its text; the grid grows to hold it.
void PutRecordRow(TStringGrid* grid, int n, const String& text) {
  if (!grid) return;
  // The grid only grows here and never shrinks, so rows left from a longer earlier read stay until
  // NoEventsRow or ReadOscList cuts it.
  if (grid->RowCount() < n + 1) grid->SetRowCount(n + 1);
  grid->SetCells(0, n, platform::IntToStr(n));
  grid->SetCells(1, n, text);
}

void NoEventsRow(TStringGrid* grid) {
  if (!grid) return;
  // Keeps row 0, cuts the grid to one further row, blanks every column of that row, and puts the
  // message in column 1.
  grid->SetRowCount(2);
  for (int c = 0; c < grid->ColCount(); ++c) grid->SetCells(c, 1, "");
  grid->SetCells(1, 1, "Нет событий");
}

// The record pair of request n: (0, n) short head, (n, 1) long head, or the
// pair of the previous request.
struct Pair {
  uint16_t w1, w2;
};
enum class PairRule { ShortHead, LongHead, Previous };

// For n = 3, ShortHead gives {0, 3} and LongHead gives {3, 1}; Previous hands back the pair passed
// in, unchanged.
Pair NextPair(PairRule rule, int n, Pair previous) {
  switch (rule) {
    case PairRule::ShortHead: return {0, static_cast<uint16_t>(n)};
    case PairRule::LongHead: return {static_cast<uint16_t>(n), 1};
    case PairRule::Previous: return previous;
  }
  // Reached only for a value outside the enum.
  return previous;
}

// Types 0 and 1 take the short head; 3, 5 and 6 take Previous; every other type takes the long
// head.
PairRule FaultPairRule(int deviceType) {
  switch (deviceType) {
    case 0: case 1: return PairRule::ShortHead;
    case 3: case 5: case 6: return PairRule::Previous;
    default: return PairRule::LongHead;
  }
}

// Unlike the fault rule, every type not listed here, 7 among them, takes Previous.
PairRule EventPairRule(int deviceType) {
  switch (deviceType) {
    case 0: case 1: return PairRule::ShortHead;
    case 2: case 4: case 8: case 9: case 10: case 11: case 12: return PairRule::LongHead;
    default: return PairRule::Previous;
  }
}

}  // namespace

void Tread_Modbus::ReadFaultJournal() {
  if (ExportButton) ExportButton->SetEnabled(false);
  if (StatusLabel) StatusLabel->SetVisible(true);
  // Static, so one record is shared by every call and every object, and its Count carries over
  // between reads.
  static JournalRecord rec;
  // Device type 11 or 12 uses the M57 transfer and 10 uses FR5; all others use the general one.
  const auto read = [this](Pair p) {
    if (DeviceType == 11 || DeviceType == 12) return Device->ReadFaultRecord_M57(p.w1, p.w2, rec);
    if (DeviceType == 10) return Device->ReadFaultRecord_FR5(p.w1, p.w2, rec);
    return Device->ReadFaultRecord(p.w1, p.w2, rec);
  };
  Pair pair{0, 0};
  // The pair {0, 0} is the count request; no device or a negative result ends the read with no
  // rows.
  if (!Device || read(pair) < 0) {
    LinkFault();
  } else if (rec.Count < 1 || rec.Count > 100) {
    NoEventsRow(Grid);
  } else {
    const int count = rec.Count;
    for (int n = 1; n <= count; ++n) {
      pair = NextPair(FaultPairRule(DeviceType), n, pair);
      if (read(pair) < 0) {
        LinkFault();
        break;
      }
      // A record whose Month or Cause is zero gets an empty text but still gets its numbered row.
      PutRecordRow(Grid, n, rec.Month != 0 && rec.Cause != 0 ? StampText(rec) : String());
      RowsRead = n;
    }
  }
  // There is no early return above, so the button and the label are restored on every path,
  // LinkFault included.
  if (ExportButton) ExportButton->SetEnabled(true);
  if (StatusLabel) StatusLabel->SetVisible(false);
}

// This reader accepts up to 200 events and leaves the export button and status label as they are.
void Tread_Modbus::ReadEventJournal() {
  static EventRecord rec;
  Pair pair{0, 0};
  if (!Device || Device->ReadEventRecord(0, 0, rec) < 0) {
    LinkFault();
    return;
  }
  if (rec.Count == 0 || rec.Count > 200) {
    NoEventsRow(Grid);
    return;
  }
  const int count = rec.Count;
  for (int n = 1; n <= count; ++n) {
    pair = NextPair(EventPairRule(DeviceType), n, pair);
    if (Device->ReadEventRecord(pair.w1, pair.w2, rec) < 0) {
      LinkFault();
      return;
    }
    PutRecordRow(Grid, n, StampText(rec));
    // Without a grid, `continue` skips the RowsRead update for this record.
    if (!Grid) continue;
    Grid->SetCells(2, n, platform::IntToStr(rec.Code));
    Grid->SetCells(3, n, platform::IntToStr(rec.Value));
    RowsRead = n;
  }
}

void Tread_Modbus::ReadOltcJournal() {
  static JournalRecord rec;
  if (!Device || Device->ReadOltcRecord(0, 0, rec) < 0) {
    LinkFault();
    return;
  }
  if (rec.Count < 1 || rec.Count > 50) {
    NoEventsRow(Grid);
    return;
  }
  const int count = rec.Count;
  for (int n = 1; n <= count; ++n) {
    // Each record is asked for as the pair (n, 1).
    if (Device->ReadOltcRecord(static_cast<uint16_t>(n), 1, rec) < 0) {
      LinkFault();
      return;
    }
    PutRecordRow(Grid, n, StampText(rec));
    RowsRead = n;
  }
}

namespace {

// Header of oscillogram n by variant; 1 with no header for the others.
int ReadHeader(TMODBUS& device, int deviceType, int n, OscHeader* header) {
  // Options 0 is used here; a type without a shape returns 1 and leaves the header as constructed.
  OscVariantShape shape{};
  if (!OscShapeFor(deviceType, 0, shape)) return ModbusOk;
  if (deviceType == 10 || deviceType == 11)
    return device.ReadOscHeader_FR5(n, header, shape.HeaderLength);
  return device.ReadOscHeader_M5(n, header, shape.HeaderLength);
}

}  // namespace

void Tread_Modbus::ReadOscList() {
  if (!Device || Device->ReadOscCount(OscCount) < 0) {
    LinkFault();
    return;
  }
  // With no oscillograms, one blank row is left and no message is written.
  if (OscCount == 0) {
    if (Grid) {
      Grid->SetRowCount(2);
      for (int c = 0; c < Grid->ColCount(); ++c) Grid->SetCells(c, 1, "");
    }
    return;
  }
  for (int n = 1; n <= OscCount; ++n) {
    OscHeader header;
    // The row is added before the header is read, so a failed read leaves row n empty.
    if (Grid) Grid->SetRowCount(n + 1);
    if (ReadHeader(*Device, DeviceType, n, &header) < 0) {
      LinkFault();
      return;
    }
    // Each period is 20 ms, so 25 periods show as "500 ms".
    PutRecordRow(Grid, n, StampText(header) + "  " + platform::IntToStr(header.PeriodCount * 20) + " ms");
    RowsRead = n;
  }
}

void Tread_Modbus::SaveOscComtrade() {
  if (OscRow == 0 || !Device) return;
  OscNumber = static_cast<uint16_t>(OscRow);
  // This count is taken before the header read so that stray bytes can be dated against this save
  // afterwards.
  const uint32_t exchangesBefore = Device->Exchanges;
  delete OscHeaderPtr;
  OscHeaderPtr = new OscHeader();
  if (ReadHeader(*Device, DeviceType, OscNumber, OscHeaderPtr) < 0) {
    LinkFault();
    return;
  }
  OscVariantShape shape{};
  // The shape is chosen again with the header's Options, so the channel counts follow what the
  // header says.
  if (!OscShapeFor(DeviceType, OscHeaderPtr->Options, shape)) return;
  // MN5: 12 analog channels only with bit 2 of Options, as the period reader.
  const uint32_t periods = OscHeaderPtr->PeriodCount;
  OscData = new TComtrade_dat_MODBUS(shape.AnalogCount, shape.DigitalCount, periods);
  if (ProgressBar) ProgressBar->SetPosition(0);
  for (uint32_t p = 1; p <= periods; ++p) {
    const int n = OscNumber;
    const int pi = static_cast<int>(p);
    int r;
    // Type 8 uses the MN5 reader, 10 the FR5 reader and 11 the M57 reader, and every other type
    // the M5 reader; only MN5 and FR5 also read the header.
    switch (DeviceType) {
      case 8: r = Device->ReadOscPeriod_MN5(n, pi, OscData, shape.PeriodLength, OscHeaderPtr); break;
      case 10: r = Device->ReadOscPeriod_FR5(n, pi, OscData, shape.PeriodLength, OscHeaderPtr); break;
      case 11: r = Device->ReadOscPeriod_M57(n, pi, OscData, shape.PeriodLength); break;
      default: r = Device->ReadOscPeriod_M5(n, pi, OscData, shape.PeriodLength); break;
    }
    if (r < 0) {
      LinkFault();
      return;
    }
    // The position is a percentage: period 3 of 12 gives 25.
    if (ProgressBar) ProgressBar->SetPosition(static_cast<int>(p * 100 / periods));
  }
  // A byte after the last period, or a frame between two periods: any
  // period may be shifted; no file.
  if (periods > 0 && (Device->StrayBeforeExchange > exchangesBefore + 1 || Device->QuietAfterTransfer() != ModbusOk)) {
    LinkFault();
    return;
  }
  // The writer runs only when ComtradeWriterInternal returns a non-empty handler.
  if (const CommandHandler& write = ComtradeWriterInternal()) write(*this);
}
