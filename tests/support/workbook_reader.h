#pragma once
// Reads a workbook with openpyxl (Debian's /usr/bin/python3 and
// tests/journals/read_workbook.py): what an independent reader finds in the
// file, for tests to compare with their expected tables. Texts are UTF-8.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace workbook_test {

struct Cell {
  bool Null = false;         // no value (a formatted empty cell)
  std::string Value;         // the text, or a number as the reader printed it
  std::string Type;          // "s" text, "n" number, ...
  bool Bold = false;
  double Size = 0;
  std::string NumberFormat;  // "General", "@", ...
};

struct Sheet {
  std::string Title;
  std::map<std::pair<int, int>, Cell> Cells;  // (row, column) from 1
  std::map<int, double> Widths;               // column from 1
  // The cell's text; "" for a cell not stored or without a value.
  std::string Text(int row, int col) const;
  const Cell* Find(int row, int col) const;
};

struct Workbook {
  bool Ok = false;
  std::string Error;  // reader's output when it failed
  std::vector<Sheet> Sheets;
};

Workbook ReadWorkbook(const std::string& utf8Path);

// build/artifacts/workbooks (created), for files a person may open.
std::string ArtifactDir();

}  // namespace workbook_test
