/*
 * Writes the settings protocol. The menu command picks the body for the terminal's type code, asks
 * for the oscillograph settings, and then runs the header, the body and the reshow inside
 * RunExcelExport. ProtocolRun keeps two row counters, with captions going down column 2 and values
 * down column 3. Each helper writes all captions of a block and then all values from the same
 * starting row, so each value sits beside its caption.
 */
#include "export/protocol.h"

#include <stdexcept>
#include <string>

#include "app/modeltable.h"
#include "app/pagehost.h"
#include "export/protocol_mn5.h"
#include "journals/excel_helpers.h"
#include "journals/journaltext.h"
#include "link/modbus.h"
#include "link/thread.h"
#include "platform/systime.h"
#include "vcl/dialogs.h"
#include "vcl/stdctrls.h"

namespace {

// Rows of column 3 given the text format before the body runs.
constexpr int TextRowsFirst = 10;
constexpr int TextRowCount = 300;

// Check-box texts of the bodies that write check boxes.
constexpr const char* M5CheckOn = "ВКЛ";
constexpr const char* M5CheckOff = "ОТКЛ";

// One row per type code, searched in order; codes absent here, such as 5 and 6, have no protocol.
// Null check-box texts fall back to the M5 pair in CheckText, and a null reshow is skipped.
constexpr ProtocolBody Bodies[] = {
    {0, WriteProtocolM5, ReshowM5, "ВКЛ", "ОТКЛ"},
    {1, WriteProtocolM5, ReshowM5, "ВКЛ", "ОТКЛ"},
    {3, WriteProtocolM5, ReshowM5, "ВКЛ", "ОТКЛ"},
    {2, WriteProtocolJ3, ReshowJ3, nullptr, nullptr},
    {4, WriteProtocolJ7, nullptr, nullptr, nullptr},
    {7, WriteProtocolKPDN, nullptr, nullptr, nullptr},
    {8, WriteProtocolMN5, nullptr, "Вкл", "Откл"},
    {9, WriteProtocolM7, ReshowM7, "Вкл", "Откл"},
    {10, WriteProtocolFR5, nullptr, "Вкл", "Откл"},
    {11, WriteProtocolM57, nullptr, "Вкл", "Откл"},
    {12, WriteProtocolUX, nullptr, nullptr, nullptr},
};

void WriteProtocolHeader(ProtocolRun& run) {
  TPageHost& f = run.Host;
  const TMODBUS* device = f.Terminal();
  // Without a terminal regs is null and the identity cells are written empty; the date is still
  // the local time.
  const RegWord* regs = device ? device->RegImage : nullptr;
  for (const auto& [col, width] : {std::pair{1, 5}, {2, 40}, {3, 20}, {4, 10}}) SetExcelColumnWidth(f, col, width);
  SetExcelTextFormat(f, 1, 2);
  SetExcelBold(f, 1, 2);
  SetExcelCell(f, 1, 2, "Протокол наладки");
  SetExcelCell(f, 5, 2, "Спецификация");
  SetExcelCell(f, 6, 2, "Серийный номер");
  SetExcelCell(f, 7, 2, "Дата скачивания");
  SetExcelBold(f, 1, 3);
  SetExcelTextFormat(f, 1, 3);
  // Identity bytes as the terminal holds them, up to a zero byte.
  SetExcelCell(f, 1, 3, regs ? UpToZero(RegsText(regs, 0, 4)) : String());
  SetExcelTextFormat(f, 5, 3);
  SetExcelCell(f, 5, 3, regs ? UpToZero(RegsText(regs, 6, 12)) : String());
  SetExcelCell(f, 6, 3, regs ? SerialNumberText(regs) : String());
  const platform::SystemTime t = platform::GetLocalTime();
  SetExcelCell(f, 7, 3, JournalTimeText(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second));
  // Both counters restart at row 10 whatever they held, matching ProtocolRun's defaults.
  run.CaptionRow = run.ValueRow = TextRowsFirst;
  // Rows 10 to 309 of column 3 get the text format before any value is written.
  for (int row = TextRowsFirst; row < TextRowsFirst + TextRowCount; ++row) SetExcelTextFormat(f, row, 3);
}

}  // namespace

String ProtocolRun::ShownText(const TControl& c) { return c.Caption(); }

void ProtocolRun::SectionTitle(const String& title) {
  SetExcelBold(Host, CaptionRow, 2);
  BlockTitle(title);
}

void ProtocolRun::BlockTitle(const String& title) {
  SetExcelCell(Host, CaptionRow, 2, title);
  ++CaptionRow;
  // Values then start level with the next caption.
  ValueRow = CaptionRow;
}

// Caption advances only CaptionRow and Value only ValueRow, so blocks must realign them.
void ProtocolRun::Caption(const String& text) { SetExcelCell(Host, CaptionRow++, 2, text); }
void ProtocolRun::Value(const String& text) { SetExcelCell(Host, ValueRow++, 3, text); }

String ProtocolRun::CheckText(const TCheckBox& box) const {
  return box.Checked() ? (checkOn_ ? checkOn_ : M5CheckOn) : (checkOff_ ? checkOff_ : M5CheckOff);
}

void WriteProtocolItems(ProtocolRun& run, std::span<const ProtocolItem> items) {
  // With CaptionRow at 12 and three items, captions fill rows 12 to 14, values fill 12 to 14, and
  // both counters end at 15.
  run.ValueRow = run.CaptionRow;
  for (const ProtocolItem& item : items) run.Caption(ProtocolRun::Text(item.caption));
  for (const ProtocolItem& item : items) {
    // Needed for a value row past row 309, which the header leaves unformatted.
    if (item.textFormat) SetExcelTextFormat(run.Host, run.ValueRow, 3);
    run.Value(ProtocolRun::Text(item.value));
  }
}

void WriteProtocolSection(ProtocolRun& run, const TControl* titleSheet, std::span<const ProtocolItem> items) {
  run.SectionTitle(ProtocolRun::Text(titleSheet));
  WriteProtocolItems(run, items);
}

void WriteProtocolBoxes(ProtocolRun& run, const ProtocolBoxes& boxes) {
  run.BlockTitle(ProtocolRun::Text(boxes.title));
  for (const TCheckBox* b : boxes.boxes) run.Caption(ProtocolRun::ShownText(*b));
  for (const TCheckBox* b : boxes.boxes) run.Value(run.CheckText(*b));
}

void RunPageOperation(TPageHost& host, PageOp op, int row, int flag) {
  // A missing handler is reported through vcl::LookupMissed with the operation's number instead of
  // being called.
  if (const TPageHost::PageHandler* h = host.FindPageHandler(op))
    (*h)(row, flag);
  else
    vcl::LookupMissed("page operation " + std::to_string(static_cast<int>(op)));
}

const ProtocolBody* FindProtocolBody(int deviceType) {
  for (const ProtocolBody& b : Bodies)
    if (b.deviceType == deviceType) return &b;
  return nullptr;
}

TProtocolExport::TProtocolExport(TPageHost& host) : TMainPage(host) {
  Host.SetAction(HostAction::Excel1, [this](TObject* s) { Excel1Click(s); });
}

void TProtocolExport::Excel1Click(TObject*) {
  TPageHost& f = Host;
  const ProtocolBody* body = FindProtocolBody(f.TerminalType());
  if (!body) {
    ShowMessage("Для этого устройства протокол уставок не предусмотрен.");
    return;
  }
  // A cancelled dialog ends the command with nothing written.
  if (!f.ExportDialog()->Execute()) return;
  // The oscillograph settings are read for every variant; nothing waits.
  if (f.FindPageHandler(PageOp::RequestOscSettings))
    RunPageOperation(f, PageOp::RequestOscSettings);
  else
    f.ReadPage(PollOscSettingsCommand);
  // Lives outside the guard so the lambda's header and body share one pair of counters.
  ProtocolRun run(f, body->checkOn, body->checkOff);
  // Header and body under one guard; then the pages go back to the items
  // their lists select, and the workbook is saved, closed and released.
  RunExcelExport(f, [&] {
    WriteProtocolHeader(run);
    body->write(run);
    if (body->reshow) body->reshow(f);
  });
}
