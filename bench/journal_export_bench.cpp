// The two largest journal exports (MN5 fault journal, 100 rows of 34
// columns; event journal, 200 rows) from the save dialog's OK to the closed
// file, against a plain libxlsxwriter program that writes the same cells,
// formats and widths. Prints the median times and their ratio.
#include <xlsxwriter.h>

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
#include "journals/excel_export.h"
#include "platform/text.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "support/testhooks.h"
#include "wiring.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A fault row as the MN5 grid shows one: number, time, cause, bit strings,
// decimal values.
std::vector<String> FaultRow(int r) {
  // Builds grid row r (from 1) with 34 cells: five fixed texts, then columns 5 to 33 as
  // decimal-comma numbers, e.g. r = 2, c = 5 gives "19,25".
  std::vector<String> row{std::to_string(r), "11/03/2024  12.30.01", "МТЗ1-1", "1000000000000000",
                          "0100000000000000"};
  for (int c = 5; c < 34; ++c) row.push_back(std::to_string(r * 7 + c) + ",25");
  return row;
}

std::vector<String> EventRow(int r) {
  return {std::to_string(r), "11/03/2024  12.30.01", "Изменение уставки по кнопке", "00101"};
}

// One export case: its label, its data row count (the grid gets one more for the header) and the
// function that fills data row r.
struct Job {
  const char* name;
  int rows;
  std::vector<String> (*row)(int);
};

// The same workbook written directly.
void PlainFault(const std::string& path, const std::vector<std::vector<String>>& grid) {
  lxw_workbook* wb = workbook_new(path.c_str());
  lxw_worksheet* ws = workbook_add_worksheet(wb, platform::Cp1251ToUtf8("Лист1").c_str());
  lxw_format* sized = workbook_add_format(wb);
  format_set_font_size(sized, 8);
  lxw_format* sizedText = workbook_add_format(wb);
  format_set_font_size(sizedText, 8);
  format_set_num_format(sizedText, "@");
  lxw_format* sizedBoldText = workbook_add_format(wb);
  format_set_font_size(sizedBoldText, 8);
  format_set_num_format(sizedBoldText, "@");
  format_set_bold(sizedBoldText);
  const double widths[17] = {5, 18, 18, 12, 12, 4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 10, 4, 4, 4};
  for (int c = 0; c < 17; ++c) worksheet_set_column(ws, c, c, widths[c], nullptr);
  // Gives the format for sheet cell (row, col), 0-based, mirroring the export's layout: bold text
  // for the title cells in row 0, text format in columns 3 and 4 from row 8 (the bit strings),
  // font size 8 everywhere else inside 200 x 30, and none beyond it.
  auto format = [&](int row, int col) {  // from 0
    const bool text = (row >= 8 && (col == 3 || col == 4)) || (row == 0 && (col == 1 || col == 2)) ||
                      (row == 3 && col == 2);
    if (row == 0 && (col == 1 || col == 2)) return sizedBoldText;
    if (row < 200 && col < 30) return text ? sizedText : sized;
    return static_cast<lxw_format*>(nullptr);
  };
  // A 300 x 40 canvas covers every cell the loop below may write or blank.
  std::vector<std::vector<String>> cells(300, std::vector<String>(40));
  const char* labels[][3] = {{"0", "1", "Журнал аварий"},  {"3", "1", "Спецификация"},
                             {"4", "1", "Серийный номер"}, {"5", "1", "Дата скачивания"},
                             {"1", "1", "Назв ст./подст."}, {"2", "1", "Назв прис."},
                             {"4", "2", "0"},               {"5", "2", "05/03/2024  09.07.02"}};
  // Label coordinates are held as strings and parsed with stoi into (row, column).
  for (auto& l : labels) cells[std::stoi(l[0])][std::stoi(l[1])] = l[2];
  // Grid row r lands at sheet row 7 + r, so the header row is row 7 and data row 1 is row 8, where
  // the text-format rule for the bit-string columns starts.
  for (size_t r = 0; r < grid.size(); ++r)
    for (size_t c = 0; c < grid[r].size(); ++c) cells[7 + r][c] = grid[r][c];
  for (int r = 0; r < 300; ++r)
    for (int c = 0; c < 40; ++c) {
      lxw_format* f = format(r, c);
      // Cells with text are written; empty cells that have a format get a formatted blank; all
      // others are left unwritten.
      if (!cells[r][c].empty())
        worksheet_write_string(ws, r, c, platform::Cp1251ToUtf8(cells[r][c]).c_str(), f);
      else if (f && (r < 200 && c < 30))
        worksheet_write_blank(ws, r, c, f);
    }
  workbook_close(wb);
}

void PlainEvents(const std::string& path, const std::vector<std::vector<String>>& grid) {
  lxw_workbook* wb = workbook_new(path.c_str());
  lxw_worksheet* ws = workbook_add_worksheet(wb, platform::Cp1251ToUtf8("Лист1").c_str());
  lxw_format* text = workbook_add_format(wb);
  format_set_num_format(text, "@");
  lxw_format* boldText = workbook_add_format(wb);
  format_set_num_format(boldText, "@");
  format_set_bold(boldText);
  const double widths[4] = {5, 20, 40, 20};
  for (int c = 0; c < 4; ++c) worksheet_set_column(ws, c, c, widths[c], nullptr);
  // Strings here hold CP1251 text, so each one is converted to UTF-8 for libxlsxwriter.
  auto put = [&](int r, int c, const String& s, lxw_format* f) {
    worksheet_write_string(ws, r, c, platform::Cp1251ToUtf8(s).c_str(), f);
  };
  put(0, 1, "Журнал событий", boldText);
  worksheet_write_blank(ws, 0, 2, boldText);
  put(5, 1, "Спецификация", nullptr);
  worksheet_write_blank(ws, 5, 2, text);
  put(6, 1, "Серийный номер", nullptr);
  put(6, 2, "0", nullptr);
  put(7, 1, "Дата скачивания", nullptr);
  put(7, 2, "05/03/2024  09.07.02", nullptr);
  const char* titles[] = {"N пп", "Дата события", "Название события", "Новое значение"};
  for (int c = 0; c < 4; ++c) put(10, c, titles[c], nullptr);
  // Grid row 0 is skipped because the column titles are already written at row 10; data row r goes
  // to row 10 + r, with column 3 as text.
  for (size_t r = 1; r < grid.size(); ++r)
    for (int c = 0; c < 4; ++c) put(10 + static_cast<int>(r), c, grid[r][c], c == 3 ? text : nullptr);
  workbook_close(wb);
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// For an even count this takes the upper of the two middle values; 31 repeats always give a true
// middle.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // An existing QT_QPA_PLATFORM setting is kept; otherwise the offscreen platform lets the forms
  // run without a display.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  vcl::InitApplication(argc, argv);
  vcl::EnableTestMode();
  // The process id in the directory name keeps concurrent runs apart, and working there keeps
  // settings.ini and the exports out of the caller's directory.
  const fs::path dir = fs::temp_directory_path() / ("relaytool-export-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  std::ofstream("settings.ini", std::ios::binary) << "[p]\r\nPort=99\r\n";
  // Every modal form is answered with mrOk, so the export runs without a user.
  vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
  RegisterAllPages();
  auto* f = new TForm1(nullptr);
  f->BuildFamily(8);
  f->DeviceType = 8;

  const int repeats = 31;
  const Job jobs[] = {{"MN5 fault journal, 100 x 34", 100, &FaultRow}, {"event journal, 200 x 4", 200, &EventRow}};
  for (const Job& job : jobs) {
    // The case kind is found by comparing the row function pointer.
    const bool fault = job.row == &FaultRow;
    TStringGrid* grid = fault ? f->Reestr : f->ReestrSb;
    const int cols = fault ? 34 : 4;
    grid->SetColCount(cols);
    grid->SetRowCount(job.rows + 1);
    // Cells are built once and feed both the form's grid and the plain writer, so both write the
    // same text.
    std::vector<std::vector<String>> cells(job.rows + 1);
    for (int c = 0; c < cols; ++c) cells[0].push_back("Заголовок " + std::to_string(c));
    for (int r = 1; r <= job.rows; ++r) cells[r] = job.row(r);
    for (int r = 0; r <= job.rows; ++r)
      for (int c = 0; c < cols; ++c) grid->SetCells(c, r, cells[r][c]);

    // The dialog responder returns this path as the chosen file and accepts, and every message box
    // gets IDYES.
    const String path = platform::Utf8ToCp1251((dir / "export.xlsx").string());
    vcl::SetFileDialogResponder([&](TOpenDialog& d) {
      d.SetFileName(path);
      return true;
    });
    vcl::SetMessageBoxResponder([](const vcl::MessageBoxRecord&) { return IDYES; });
    std::vector<double> exportMs, plainMs;
    // Each repeat times the export and then the plain writer back to back, each rewriting its own
    // file, so both see about the same machine load.
    for (int i = 0; i < repeats; ++i) {
      const auto t0 = Clock::now();
      if (fault)
        SaveExcelClick(*f);
      else
        SaveExcel_SbClick(*f);
      const auto t1 = Clock::now();
      if (fault)
        PlainFault((dir / "plain.xlsx").string(), cells);
      else
        PlainEvents((dir / "plain.xlsx").string(), cells);
      const auto t2 = Clock::now();
      exportMs.push_back(Seconds(t1 - t0) * 1000);
      plainMs.push_back(Seconds(t2 - t1) * 1000);
    }
    // Medians: the machine may be busy with other work.
    const double e = Median(exportMs), p = Median(plainMs);
    // A ratio above 1 means the program's export is slower than plain libxlsxwriter on the same
    // content.
    std::printf("%-30s export %7.2f ms   plain libxlsxwriter %7.2f ms   ratio %.2f\n", job.name, e, p, e / p);
  }
  delete f;
  // The old working directory is restored before the temporary one is removed.
  fs::current_path(old);
  fs::remove_all(dir);
  return 0;
}
