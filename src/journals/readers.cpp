#include "journals/readers.h"

#include <vector>

#include "journals/faultcauses.h"
#include "journals/events/engine.h"
#include "journals/faultrow.h"
#include "journals/journaltext.h"
#include "link/journal_records.h"
#include "link/modbus.h"
#include "link/thread.h"
#include "vcl/grids.h"

namespace {

constexpr int MaxFaultRecords = 100;
constexpr int MaxOltcRecords = 50;
constexpr int MaxEventRecords = 200;

// Row 1 blank with "Нет событий", row count 2.
void NoEventsRow(TStringGrid* grid) {
  if (!grid) return;
  for (int c = 0; c < grid->ColCount(); ++c) grid->SetCells(c, 1, "");
  grid->SetRowCount(2);
  grid->SetCells(2, 1, "Нет событий");
}

void PutRow(TStringGrid* grid, int row, const std::vector<String>& cells) {
  if (!grid) return;
  grid->SetRowCount(row + 1);
  for (size_t c = 0; c < cells.size(); ++c) grid->SetCells(static_cast<int>(c), row, cells[c]);
}

// The request pair of fault record n; false for a variant without a fault
// journal (3 is never assigned; VT21 and VT22 have no such page): the read
// ends after the count.
bool FaultRequestPair(int deviceType, int n, uint16_t& a, uint16_t& b) {
  switch (deviceType) {
    case 0: case 1: a = 0; b = static_cast<uint16_t>(n); return true;
    case 2: case 4: case 7: case 8: case 9: case 10: case 11: case 12:
      a = static_cast<uint16_t>(n); b = 1; return true;
    default: return false;
  }
}

int ReadFaultRecordOf(TMODBUS& device, int deviceType, uint16_t a, uint16_t b, JournalRecord& rec) {
  switch (deviceType) {
    case 10: return device.ReadFaultRecord_FR5(a, b, rec);
    case 11: case 12: return device.ReadFaultRecord_M57(a, b, rec);
    default: return device.ReadFaultRecord(a, b, rec);
  }
}

// M57: the zero-sequence current comes unscaled; its ratio depends on the
// first character of the specification text (high byte of register 6).
void CorrectM57(const TMODBUS& device, JournalRecord& rec) {
  const unsigned first = static_cast<uint16_t>(device.RegImage[6]) >> 8;
  rec.Values[3] *= first == '2' ? rec.Coef[1] : rec.Coef[0];
}

}  // namespace

void ReadFaultJournal(Tread_Modbus& t) {
  // One record for the whole run: a read overwrites only its layout's fields.
  static JournalRecord rec;
  TStringGrid* grid = t.Grid;
  if (!t.Device || t.Device->ReadFaultRecord(0, 0, rec) < 0) {
    t.LinkFault();
    return;
  }
  const int count = rec.Count;
  if (count == 0 || count > MaxFaultRecords) {
    NoEventsRow(grid);
    return;
  }
  for (int i = 0; i < count; ++i) {
    uint16_t a = 0, b = 0;
    if (!FaultRequestPair(t.DeviceType, i + 1, a, b)) return;
    if (ReadFaultRecordOf(*t.Device, t.DeviceType, a, b, rec) < 0) {
      t.LinkFault();
      return;
    }
    if (t.DeviceType == 11) CorrectM57(*t.Device, rec);
    const FaultCauseText cause = DescribeFaultCause(t.DeviceType, rec.Cause);
    if (grid) PutRow(grid, i + 1, FormatFaultRow(t.DeviceType, cause.values, i + 1, rec, cause.text, grid->ColCount()));
    t.RowsRead = i + 1;
  }
}

void ReadOltcJournal(Tread_Modbus& t) {
  static JournalRecord rec;
  TStringGrid* grid = t.Grid;
  if (!t.Device || t.Device->ReadOltcRecord(0, 0, rec) < 0) {
    t.LinkFault();
    return;
  }
  const int count = rec.Count;
  if (count == 0 || count > MaxOltcRecords) {
    NoEventsRow(grid);
    return;
  }
  for (int i = 0; i < count; ++i) {
    if (t.Device->ReadOltcRecord(static_cast<uint16_t>(i + 1), 1, rec) < 0) {
      t.LinkFault();
      return;
    }
    if (grid) PutRow(grid, i + 1, FormatOltcRow(i + 1, rec, grid->ColCount()));
    t.RowsRead = i + 1;
  }
}

namespace {

// The request pair of event record n; false for a variant whose event page
// is hidden or that is never assigned (no pair: the read ends after the
// count, rather than asking the count again for every record).
bool EventRequestPair(int deviceType, int n, uint16_t& a, uint16_t& b) {
  switch (deviceType) {
    case 0: case 1: a = 0; b = static_cast<uint16_t>(n); return true;
    case 2: case 4: case 8: case 9: case 10: case 11: case 12:
      a = static_cast<uint16_t>(n); b = 1; return true;
    default: return false;
  }
}

void NoEventsOutput(TStringGrid* grid) {
  if (!grid) return;
  for (int c = 0; c <= 3; ++c) grid->SetCells(c, 1, "");
  grid->SetRowCount(2);
  grid->SetWidth(530);
  grid->SetHeight(400);
  grid->SetCells(2, 1, "Нет событий");
}

void WriteEventRow(TStringGrid* grid, int n, const EventRecord& rec, const String& eventText,
                   const String& valueText) {
  if (!grid) return;
  grid->SetRowCount(n + 2);
  grid->SetCells(0, n + 1, platform::IntToStr(n + 1));
  if (rec.Month != 0 && rec.Code != 0) {
    grid->SetCells(1, n + 1, JournalTimeText(rec.Year, rec.Month, rec.Day, rec.Hour, rec.Minute, rec.Second));
    grid->SetCells(2, n + 1, eventText);
    grid->SetCells(3, n + 1, valueText);
  } else {
    grid->SetCells(1, n + 1, "");
    grid->SetCells(2, n + 1, "Нет события");
    grid->SetCells(3, n + 1, "");
  }
}

}  // namespace

void ReadEventJournal(Tread_Modbus& t) {
  // One record for the whole run; only the count request writes Count.
  static EventRecord rec;
  TStringGrid* grid = t.Grid;
  if (!t.Device || t.Device->ReadEventRecord(0, 0, rec) < 0) {
    t.LinkFault();
    return;
  }
  const int count = rec.Count;
  if (count == 0 || count > MaxEventRecords) {
    NoEventsOutput(grid);
    return;
  }
  // Across its page again after an empty read made it 530 wide.
  if (grid && grid->Parent()) grid->Parent()->RealignChildren();
  const events::EventTable* table = events::EventTableFor(t.DeviceType);
  for (int n = 0; n < count; ++n) {
    uint16_t a = 0, b = 0;
    if (!EventRequestPair(t.DeviceType, n + 1, a, b)) return;
    if (t.Device->ReadEventRecord(a, b, rec) < 0) {
      t.LinkFault();
      return;
    }
    // Both texts start empty for every record: a record never shows the
    // event of the one before.
    String eventText, valueText;
    if (table)
      events::DescribeEventTexts(*table, rec.Code, rec.Value, rec.Source, eventText, valueText);
    else
      eventText = "Неизвесное";
    WriteEventRow(grid, n, rec, eventText, valueText);
    t.RowsRead = n + 1;
  }
}

void InstallJournalCommands() {
  Tread_Modbus::SetCommandHandler(ReadEventJournalCommand, [](Tread_Modbus& t) { ReadEventJournal(t); });
  Tread_Modbus::SetCommandHandler(ReadFaultJournalCommand, [](Tread_Modbus& t) { ReadFaultJournal(t); });
  Tread_Modbus::SetCommandHandler(ReadOltcJournalCommand, [](Tread_Modbus& t) { ReadOltcJournal(t); });
}
