/*
 * Builds the spreadsheets of the three journal pages. Each handler first asks for a file name.
 * RunExcelExport then opens a new workbook and runs a filler. The filler reads the terminal's
 * identity from its register image, writes it above the data and copies one grid cell by cell. The
 * header is read through Registers, which gives 0 for any register past the image or when no
 * terminal is open. TJournalExports binds the handlers to the page buttons by name.
 */
#include "journals/excel_export.h"

#include <string>

#include "app/convert.h"
#include "app/pagehost.h"
#include "automation/variant.h"
#include "journals/excel_helpers.h"
#include "journals/journaltext.h"
#include "link/modbus.h"
#include "platform/systime.h"
#include "vcl/dialogs.h"
#include "vcl/grids.h"

namespace {

// The open terminal's register image; 0 for a register it does not have.
struct Registers {
  const TMODBUS* device;
  uint16_t operator[](unsigned reg) const {
    // A missing terminal or a register past RegCount reads as 0. The header texts of a short image
    // then come out as zero bytes instead of reading past RegImage.
    return device && reg < device->RegCount ? static_cast<uint16_t>(device->RegImage[reg]) : 0;
  }
};

// Two characters per register, high byte first, bytes taken as they are
// (the model name and the specification text are not mapped).
String RawRegsText(const Registers& regs, unsigned first, unsigned count) {
  String s;
  // Example: a register holding 0x1234 adds the character 0x12 and then 0x34, so count registers
  // give 2 × count characters, 10 for the model name.
  for (unsigned r = first; r < first + count; ++r) {
    s += static_cast<char>(regs[r] >> 8);
    s += static_cast<char>(regs[r] & 0xFF);
  }
  return s;
}

struct Header {
  String ModelName;  // registers 0 to 4
  String SpecText;   // registers 6 to 12
  String Serial;     // registers 13 (high) and 14, unsigned
  String Station;    // registers 240 to 247 in the display character set
  String Feeder;     // registers 248 to 255
};

Header ReadHeader(const TPageHost& f) {
  const Registers regs{f.Terminal()};
  Header h;
  h.ModelName = RawRegsText(regs, 0, 5);
  h.SpecText = RawRegsText(regs, 6, 7);
  // The cast comes before the shift because a uint16_t would be promoted to int, and shifting a
  // high register of 0x8000 or more by 16 would overflow it. Example: registers 1 and 2 give
  // 65538.
  h.Serial = std::to_string(static_cast<uint32_t>(regs[13]) << 16 | regs[14]);
  h.Station = RegsToText(regs, 240, 8);
  h.Feeder = RegsToText(regs, 248, 8);
  return h;
}

// The local time of the export itself is what goes into the download-date cell, not any time from
// the journal.
String ExportTimeText() {
  const platform::SystemTime t = platform::GetLocalTime();
  return JournalTimeText(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
}

// Variants 8, 10 and 11 carry station and feeder names. The fault journal writes them for all
// three, the event journal only for 8.
bool HasStationNames(int deviceType) { return deviceType == 8 || deviceType == 10 || deviceType == 11; }

// The title and the model name beside it, then from specRow on the
// specification text, the serial number and the download time.
void WriteIdentity(TPageHost& f, const Header& h, const char* title, int specRow) {
  // With specRow 4 the block fills rows 4 to 6, and with 6 it fills rows 6 to 8, leaving rows 2
  // and 3 free for WriteNames.
  SetExcelCell(f, 1, 2, title);
  SetExcelCell(f, specRow, 2, "Спецификация");
  SetExcelCell(f, specRow + 1, 2, "Серийный номер");
  SetExcelCell(f, specRow + 2, 2, "Дата скачивания");
  // Cell (1, 3) is made bold and text-formatted before the model name is written, so the name is
  // stored as text.
  SetExcelBold(f, 1, 3);
  SetExcelTextFormat(f, 1, 3);
  SetExcelCell(f, 1, 3, h.ModelName);
  SetExcelTextFormat(f, specRow, 3);
  SetExcelCell(f, specRow, 3, h.SpecText);
  SetExcelCell(f, specRow + 1, 3, h.Serial);
  SetExcelCell(f, specRow + 2, 3, ExportTimeText());
}

// The station and feeder names in rows 2 and 3.
void WriteNames(TPageHost& f, const Header& h, const char* stationTitle, const char* feederTitle) {
  SetExcelCell(f, 2, 2, stationTitle);
  SetExcelCell(f, 3, 2, feederTitle);
  SetExcelCell(f, 2, 3, h.Station);
  SetExcelCell(f, 3, 3, h.Feeder);
}

}  // namespace

void SaveExcelClick(TPageHost& f) {
  // Cancel leaves Excel untouched, while OK fixes the folder and name that RunExcelExport later
  // saves under.
  if (!f.ExportDialog()->Execute()) return;
  RunExcelExport(f, [&f] {
    const Header h = ReadHeader(f);
    // Column widths 1 to 17.
    SetExcelColumnWidth(f, 1, 5);
    SetExcelColumnWidth(f, 2, 18);
    SetExcelColumnWidth(f, 3, 18);
    SetExcelColumnWidth(f, 4, 12);
    SetExcelColumnWidth(f, 5, 12);
    for (int c = 6; c <= 13; ++c) SetExcelColumnWidth(f, c, 4.5);
    SetExcelColumnWidth(f, 14, 10);
    for (int c = 15; c <= 17; ++c) SetExcelColumnWidth(f, c, 4);
    SetExcelTextFormat(f, 1, 2);
    SetExcelBold(f, 1, 2);
    // The font size is set through the application's first worksheet, not through ExportSheet,
    // over a fixed range of A1:AD200.
    f.ExportApp().OlePropertyGet("Worksheets")
        .OlePropertyGet("Item", 1)
        .OlePropertyGet("Range", "A1:AD200")
        .OlePropertyGet("Font")
        .OlePropertySet("Size", 8);
    WriteIdentity(f, h, "Журнал аварий", 4);
    const bool names = HasStationNames(f.TerminalType());
    if (names) WriteNames(f, h, "Назв ст./подст.", "Назв прис.");
    TStringGrid* grid = f.Grid(HostGrid::Reestr);
    // Sixteen titles for the other variants, whatever the grid's width.
    const int titles = names ? grid->ColCount() : 16;
    // The titles come from grid row 0 and go into sheet row 8.
    for (int c = 0; c < titles; ++c) SetExcelCell(f, 8, c + 1, grid->Cells(c, 0));
    // Grid row r goes to sheet row r + 8, so grid row 1 lands in row 9 under the titles. Every
    // grid column is copied, even when only 16 titles were written.
    for (int r = 1; r < grid->RowCount(); ++r) {
      // Columns 4 and 5 get the text format before their values arrive, so Excel keeps them
      // exactly as the grid shows them.
      SetExcelTextFormat(f, r + 8, 4);
      SetExcelTextFormat(f, r + 8, 5);
      for (int c = 0; c < grid->ColCount(); ++c) SetExcelCell(f, r + 8, c + 1, grid->Cells(c, r));
    }
  });
}

void SaveExcel_SbClick(TPageHost& f) {
  if (!f.ExportDialog()->Execute()) return;
  RunExcelExport(f, [&f] {
    const Header h = ReadHeader(f);
    SetExcelColumnWidth(f, 1, 5);
    SetExcelColumnWidth(f, 2, 20);
    SetExcelColumnWidth(f, 3, 40);
    SetExcelColumnWidth(f, 4, 20);
    SetExcelTextFormat(f, 1, 2);
    SetExcelBold(f, 1, 2);
    WriteIdentity(f, h, "Журнал событий", 6);
    // Only variant 8 gets names here, in rows 2 and 3, above the identity block in rows 6 to 8.
    if (f.TerminalType() == 8) WriteNames(f, h, "Назв. станц.", "Назв. прис.");
    SetExcelCell(f, 11, 1, "N пп");
    SetExcelCell(f, 11, 2, "Дата события");
    SetExcelCell(f, 11, 3, "Название события");
    SetExcelCell(f, 11, 4, "Новое значение");
    TStringGrid* grid = f.Grid(HostGrid::ReestrSb);
    // Grid row i + 1 goes to sheet row i + 12, under the titles in row 11. Only grid columns 0 to
    // 3 are copied, and column 4 is stored as text.
    for (int i = 0; i < grid->RowCount() - 1; ++i) {
      SetExcelTextFormat(f, i + 12, 4);
      for (int c = 0; c <= 3; ++c) SetExcelCell(f, i + 12, c + 1, grid->Cells(c, i + 1));
    }
  });
}

void SaveExcel_RPNClick(TPageHost& f) {
  if (!f.ExportDialog()->Execute()) return;
  RunExcelExport(f, [&f] {
    const Header h = ReadHeader(f);
    // This page has its own layout: labels in row 1 with their values in row 2, and the download
    // date in column 3.
    for (int c = 1; c <= 5; ++c) SetExcelColumnWidth(f, c, 25);
    SetExcelCell(f, 1, 1, "Название контроллера");
    SetExcelCell(f, 1, 2, "Спецификация");
    SetExcelCell(f, 1, 3, "Серийный номер");
    SetExcelCell(f, 4, 3, "Дата скачивания");
    SetExcelTextFormat(f, 2, 1);
    SetExcelCell(f, 2, 1, h.ModelName);
    SetExcelTextFormat(f, 2, 2);
    SetExcelCell(f, 2, 2, h.SpecText);
    SetExcelCell(f, 2, 3, h.Serial);
    SetExcelCell(f, 5, 3, ExportTimeText());
    TStringGrid* grid = f.Grid(HostGrid::Reestr_RPN);
    // A fixed 15 columns are used: the titles go in row 7, and grid row i + 1 goes to sheet row i
    // + 8.
    for (int c = 0; c <= 14; ++c) SetExcelCell(f, 7, c + 1, grid->Cells(c, 0));
    for (int i = 0; i < grid->RowCount() - 1; ++i) {
      SetExcelTextFormat(f, i + 8, 4);
      SetExcelTextFormat(f, i + 8, 5);
      for (int c = 0; c <= 14; ++c) SetExcelCell(f, i + 8, c + 1, grid->Cells(c, i + 1));
    }
  });
}

TJournalExports::TJournalExports(TPageHost& host) : TMainPage(host) {
  const struct {
    const char* button;
    void (*handler)(TPageHost&);
  } exports[] = {
      {"SaveExcel", &SaveExcelClick},
      {"SaveExcel_Sb", &SaveExcel_SbClick},
      {"SaveExcel_RPN", &SaveExcel_RPNClick},
  };
  // A button that is not found is skipped. The lambda keeps the handler pointer and reads Host
  // only when the button is clicked.
  for (const auto& e : exports)
    if (auto* b = host.Window().Find<TControl>(e.button))
      b->OnClick = [this, h = e.handler](TObject*) { h(Host); };
}
