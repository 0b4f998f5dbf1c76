// The settings protocol of an emulated terminal through Excel1Click, the
// dialogs answered by hooks, from the dialog's OK to the closed file, against
// a plain libxlsxwriter program that writes the same strings, bold cells, "@"
// cells and widths (read back from the export's file by openpyxl). Prints the
// median times, their ratio and the share of the export spent in the page
// fillers that the body runs (the function editors of both groups). MN5 is
// the largest protocol; M57 and M5 are printed for information.
#include <xlsxwriter.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/mainform.h"
#include "support/automation_hooks.h"
#include "export/protocol.h"
#include "platform/text.h"
#include "support/workbook_reader.h"
#include "vcl/comctrls.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "support/testhooks.h"
#include "wiring.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes the vector by value so the caller's order is kept; for an even count it returns the upper
// middle value (4 values give index 2), and it expects at least one value.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The wait condition after opening a terminal and after each export: no worker thread busy and
// neither Timer7 nor Timer8 running.
bool Idle(TForm1* f) { return !f->ThreadBusy && !f->Timer7->Enabled() && !f->Timer8->Enabled(); }

// Emulation is switched on only when it is off, then the scan fills the tree and the first node
// whose text equals node is double-clicked; if none matches, nothing opens but the idle wait still
// runs.
void OpenEmulated(TForm1* f, const String& node) {
  if (!f->EmulationMode) f->Emul_Worck->Click();
  f->SearchDev->Click();
  for (TTreeNode* n = f->TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->Text() == node) {
      vcl::DblClickNodeByUser(f->TreeView1, n);
      break;
    }
  // Up to 30 s for the window to go idle, then 50 ms more of events for whatever the opening
  // queued.
  vcl::RunUntil([f] { return Idle(f); }, 30000);
  vcl::ProcessEventsFor(50);
}

// The workbook as the export wrote it, written again with libxlsxwriter.
void Plain(const std::string& path, const workbook_test::Sheet& s) {
  lxw_workbook* wb = workbook_new(path.c_str());
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  lxw_format* text = workbook_add_format(wb);
  format_set_num_format(text, "@");
  lxw_format* bold = workbook_add_format(wb);
  format_set_bold(bold);
  lxw_format* boldText = workbook_add_format(wb);
  format_set_bold(boldText);
  format_set_num_format(boldText, "@");
  // Only columns 0 to 3 get fixed widths; any further column keeps the default.
  const double widths[] = {5, 40, 20, 10};
  for (int c = 0; c < 4; ++c) worksheet_set_column(ws, c, c, widths[c], nullptr);
  // The reader's positions are 1-based (row, column) pairs, hence the minus one; the bold and "@"
  // flags pick one of four formats, and a plain cell gets the default format.
  for (const auto& [pos, cell] : s.Cells) {
    const bool t = cell.NumberFormat == "@";
    lxw_format* f = cell.Bold ? (t ? boldText : bold) : (t ? text : nullptr);
    const auto r = static_cast<lxw_row_t>(pos.first - 1);
    const auto c = static_cast<lxw_col_t>(pos.second - 1);
    // Empty cells are still written, as blanks, so their bold or text format survives.
    if (cell.Null)
      worksheet_write_blank(ws, r, c, f);
    else
      worksheet_write_string(ws, r, c, cell.Value.c_str(), f);
  }
  // The file is written here, so closing is part of the timed plain run.
  workbook_close(wb);
}

struct Job {
  const char* name;
  const char* node;
  int repeats;
};

}  // namespace

int main(int argc, char** argv) {
  // Headless by default; a platform the caller already set is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  vcl::InitApplication(argc, argv);
  vcl::EnableTestMode();
  const fs::path dir = fs::temp_directory_path() / ("relaytool-protocol-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  // Written into the temporary directory, now the working directory, before TForm1 is built.
  std::ofstream("settings.ini", std::ios::binary) << "[p]\r\nPort=99\r\n";
  // Every modal form answers OK and every message box Yes, so the export's dialogs never wait for
  // a user.
  vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
  vcl::SetMessageBoxResponder([](const vcl::MessageBoxRecord&) { return IDYES; });
  RegisterAllPages();
  auto* f = new TForm1(nullptr);
  for (int type = 0; type <= 12; ++type) f->BuildFamily(type);

  // The editors' rebuilds, timed inside the export.
  double fillerMs = 0;
  // Wraps an existing page handler in a timer that adds its run time to fillerMs; the copy in
  // inner keeps the wrapper from calling itself, and a missing handler is left alone.
  const auto timeHandler = [&](PageOp name) {
    const TForm1::PageHandler* h = f->FindPageHandler(name);
    if (!h) return;
    TForm1::PageHandler inner = *h;
    f->SetPageHandler(name, [inner, &fillerMs](int row, int flag) {
      const auto t0 = Clock::now();
      inner(row, flag);
      fillerMs += Ms(Clock::now() - t0);
    });
  };
  for (PageOp h : {PageOp::MN5ListBoxMacke, PageOp::MN5ListBox_2Macke, PageOp::ShowConf, PageOp::ShowGroup1Stage,
                    PageOp::ShowGroup2Stage})
    timeHandler(h);

  const String path = platform::Utf8ToCp1251((dir / "protocol.xlsx").string());
  // Every file dialog is answered with the same path, so each export overwrites protocol.xlsx.
  vcl::SetFileDialogResponder([&](TOpenDialog& d) {
    d.SetFileName(path);
    return true;
  });
  // Odd repeat counts make the median a single middle run.
  const Job jobs[] = {{"MN5", "MN5", 41}, {"M57", "M57", 21}, {"M5", "M5 2 трансформатора", 21}};
  for (const Job& job : jobs) {
    OpenEmulated(f, job.node);
    // A device type without a protocol body is reported and skipped.
    if (!FindProtocolBody(f->DeviceType)) {
      std::printf("%-4s protocol: no body yet\n", job.name);
      continue;
    }
    std::vector<double> exportMs, plainMs, share;
    workbook_test::Sheet sheet;
    for (int i = 0; i < job.repeats; ++i) {
      // Reset per run so each share belongs to one export.
      fillerMs = 0;
      const auto t0 = Clock::now();
      f->Excel1->Click();
      // Only the Click is timed; the idle wait after it is outside e.
      const double e = Ms(Clock::now() - t0);
      vcl::RunUntil([f] { return Idle(f); }, 30000);
      // The export's file is read back once; later runs rewrite that same sheet.
      if (i == 0) {
        const auto wb = workbook_test::ReadWorkbook((dir / "protocol.xlsx").string());
        if (!wb.Ok) {
          std::fprintf(stderr, "%s: %s\n", job.name, wb.Error.c_str());
          return 1;
        }
        sheet = wb.Sheets.at(0);
      }
      const auto t1 = Clock::now();
      Plain((dir / "plain.xlsx").string(), sheet);
      plainMs.push_back(Ms(Clock::now() - t1));
      exportMs.push_back(e);
      // E.g. 12 ms in fillers of a 40 ms export gives 0.3, printed as 30.0%.
      share.push_back(fillerMs / e);
    }
    const double e = Median(exportMs), p = Median(plainMs);
    std::printf("%-4s protocol (%zu cells): export %7.2f ms   plain libxlsxwriter %7.2f ms   ratio %.2f   fillers %4.1f%%\n",
                job.name, sheet.Cells.size(), e, p, e / p, 100 * Median(share));
  }
  delete f;
  automation::testing::Reset();
  // The old working directory is restored before the temporary one is removed.
  fs::current_path(old);
  fs::remove_all(dir);
  return 0;
}
