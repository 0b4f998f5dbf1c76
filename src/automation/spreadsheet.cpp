/*
 * Keeps spreadsheet workbooks in memory behind automation objects: CreateObject and
 * GetActiveObject resolve a program id to an application object, whose members, found through
 * per-class member tables, hand out workbooks, sheet collections, sheets, ranges, columns and
 * fonts. Each object below the application holds a SheetRef with shared pointers to the
 * application and workbook, and reaches cells through WorkbookObject::Sheet, which refuses a
 * closed workbook. Cells live in a CellTable sorted by row, then column, each a text with a style;
 * SaveAs writes every sheet through libxlsxwriter. An application holding workbooks pins itself in
 * TheInstances so it outlives outside references.
 */
#include "automation/spreadsheet.h"

#include <sys/stat.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <tuple>
#include <vector>

#include "automation/hooks_internal.h"
#include "platform/errortext.h"
#include "platform/replacefile.h"
#include "vcl/forms.h"

namespace automation {

namespace {

// Upper bounds for 1-based addresses; ParseCellName, CellsOf and ColumnsObject::Item all check
// against them.
constexpr int MaxRow = 1048576;
constexpr int MaxColumn = 16384;
// Checked by Value's put against the text's String size.
constexpr int MaxTextLength = 32767;
// Formats are kept per cell: one set on more cells than this at once (a
// whole column) is refused.
constexpr long long MaxFormattedCells = 1 << 17;

// Every refusal in this file reaches the automation caller as an EOleException carrying the
// message; it never returns.
[[noreturn]] void Fail(const String& message) { throw EOleException(message); }

// ---- The in-memory workbook -----------------------------------------------

struct Style {
  bool Bold = false;
  double Size = 0;  // 0: the workbook's default
  String NumberFormat;
  // A default style needs no library format: the writer passes a null format, and Value erases a
  // cleared cell only when its style is default.
  bool IsDefault() const { return !Bold && Size == 0 && NumberFormat.empty(); }
  // Orders styles so they can key the writer's format map; equal styles then share one library
  // format.
  bool operator<(const Style& o) const {
    return std::tie(Bold, Size, NumberFormat) < std::tie(o.Bold, o.Size, o.NumberFormat);
  }
};

// Text is kept in the program's own code page and converted to UTF-8 only when saved.
struct CellData {
  String Text;
  Style Format;
};

// Cells by row, then column. Rows mostly come in order, so the table grows
// at its end, and a row's few cells stay together.
class CellTable {
 public:
  // Null when the row or the column has no entry; nothing is created, so reading leaves the table
  // as it was.
  CellData* Find(int row, int col) {
    Row* r = FindRow(row);
    if (!r) return nullptr;
    const auto it = CellAt(*r, col);
    return it != r->cells.end() && it->col == col ? &it->data : nullptr;
  }
  // The cell, created empty when absent.
  CellData& At(int row, int col) {
    Row* r = FindRow(row);
    // Inserting at the lower bound keeps rows sorted; it may shift other rows, but only the new
    // row's address is used afterwards.
    if (!r) r = &*rows_.insert(RowAt(row), Row{row, {}});
    auto it = CellAt(*r, col);
    if (it == r->cells.end() || it->col != col) {
      it = r->cells.insert(it, Cell{col, {}});
      // count_ tracks cells over all rows so Size needs no walk.
      ++count_;
    }
    return it->data;
  }
  void Erase(int row, int col) {
    Row* r = FindRow(row);
    if (!r) return;
    const auto it = CellAt(*r, col);
    if (it == r->cells.end() || it->col != col) return;
    r->cells.erase(it);
    --count_;
    // A row left without cells is removed, so every row in rows_ has at least one cell; its index
    // comes from pointer arithmetic on rows_.data().
    if (r->cells.empty()) rows_.erase(rows_.begin() + (r - rows_.data()));
  }
  size_t Size() const { return count_; }
  // f(row, column, cell) in row, then column order.
  template <class F>
  void ForEach(F f) const {
    // Cells come out in row, then column order because both vectors are kept sorted.
    for (const Row& r : rows_)
      for (const Cell& c : r.cells) f(r.row, c.col, c.data);
  }

 private:
  struct Cell {
    int col;
    CellData data;
  };
  struct Row {
    int row;
    std::vector<Cell> cells;  // by column
  };
  Row* FindRow(int row) {
    // Writers go down the rows: the last row used or the next one, mostly.
    for (size_t i = last_; i < rows_.size() && i <= last_ + 1; ++i)
      if (rows_[i].row == row) return &rows_[last_ = i];
    // Otherwise a binary search. Example: rows at indexes 0 to 9 with last_ at 4; a lookup of the
    // row at index 5 is found by the loop above in two comparisons, any other row here.
    const auto it = RowAt(row);
    if (it == rows_.end() || it->row != row) return nullptr;
    last_ = static_cast<size_t>(it - rows_.begin());
    return &*it;
  }
  // The first row at or after `row`.
  std::vector<Row>::iterator RowAt(int row) {
    // lower_bound with a row comparator: the first row whose number is not below `row`, or end.
    return std::lower_bound(rows_.begin(), rows_.end(), row,
                            [](const Row& x, int n) { return x.row < n; });
  }
  static std::vector<Cell>::iterator CellAt(Row& r, int col) {
    // Same search within one row's cells, by column.
    return std::lower_bound(r.cells.begin(), r.cells.end(), col,
                            [](const Cell& c, int n) { return c.col < n; });
  }
  std::vector<Row> rows_;  // by row
  // A hint only: every use compares the row number, so an index made stale by inserts or erases
  // costs a search, never a wrong row, and the loop's bounds check covers an index past the end.
  size_t last_ = 0;        // the row found last
  size_t count_ = 0;
};

struct SheetData {
  String Name;
  CellTable Cells;
  // Keys are 1-based columns; the writer converts them to 0-based.
  std::map<int, double> Widths;  // column -> width in character units
};

// Corners are 1-based and inclusive; ParseRange puts the smaller row and column first.
struct Rect {
  int Row1, Col1, Row2, Col2;
  long long CellCount() const {
    // Example: A1:B3 gives 3 × 2 = 6. Computed in long long because a full sheet, 1048576 × 16384,
    // is 2^34 and would overflow int.
    return static_cast<long long>(Row2 - Row1 + 1) * (Col2 - Col1 + 1);
  }
};

// "A1" or "A1:AD200", column letters in any case.
bool ParseCellName(std::string_view s, int& row, int& col) {
  size_t i = 0;
  long long c = 0;
  // Bijective base 26 over at most three letters: A is 1, Z is 26, AA is 27, and XFD is 24·676 +
  // 6·26 + 4 = 16384, the last column allowed.
  while (i < s.size() && i < 3 && std::isalpha(static_cast<unsigned char>(s[i]))) {
    c = c * 26 + (std::toupper(static_cast<unsigned char>(s[i])) - 'A' + 1);
    ++i;
  }
  // No letters, or letters with no digits after them, fails; a fourth letter stops the loop and
  // then fails the digit check below.
  if (i == 0 || i == s.size()) return false;
  long long r = 0;
  for (size_t j = i; j < s.size(); ++j) {
    // Stopping once r passes MaxRow keeps a long digit string from overflowing before the final
    // range check.
    if (s[j] < '0' || s[j] > '9' || r > MaxRow) return false;
    r = r * 10 + (s[j] - '0');
  }
  // Row 0 ("A0") is refused; leading zeros pass, so "A01" is row 1.
  if (r < 1 || r > MaxRow || c > MaxColumn) return false;
  row = static_cast<int>(r);
  col = static_cast<int>(c);
  return true;
}

Rect ParseRange(const String& text) {
  Rect r{};
  std::string_view s = text;
  const size_t colon = s.find(':');
  // Only the first colon splits; any further colon lands in the right part and fails its digit
  // check, so "A1:B2:C3" is refused.
  bool ok = colon == std::string_view::npos
                ? ParseCellName(s, r.Row1, r.Col1)
                : ParseCellName(s.substr(0, colon), r.Row1, r.Col1) &&
                      ParseCellName(s.substr(colon + 1), r.Row2, r.Col2);
  if (!ok) Fail("Недопустимый адрес диапазона \"" + text + "\".");
  // A single cell is a range whose two corners are the same.
  if (colon == std::string_view::npos) {
    r.Row2 = r.Row1;
    r.Col2 = r.Col1;
  }
  // Swapping each axis on its own makes "B3:A1" and "A3:B1" both the same as "A1:B3".
  if (r.Row1 > r.Row2) std::swap(r.Row1, r.Row2);
  if (r.Col1 > r.Col2) std::swap(r.Col1, r.Col2);
  return r;
}

// ---- Objects ---------------------------------------------------------------

class AppObject;
class WorkbookObject;

// The instances alive, the first being the running one, and those that keep
// themselves alive because they hold workbooks.
struct Instances {
  // Alive holds weak entries, so an instance leaves it only by dying; Pinned holds owning ones,
  // keeping such instances alive without any caller.
  std::vector<std::weak_ptr<AppObject>> Alive;
  std::vector<std::shared_ptr<AppObject>> Pinned;
};

Instances& TheInstances() {
  // A function-local static, built on first use.
  static Instances i;
  return i;
}

class WorkbookObject : public TableDispatch<WorkbookObject> {
 public:
  WorkbookObject(AppObject* app, String name) : app_(app), name_(std::move(name)) {
    // Every workbook starts with exactly one sheet.
    sheets_.push_back(SheetData{"Лист1", {}, {}});
  }
  static std::span<const Member> Members();

  Variant SaveAs(InvokeKind, std::span<const Variant> args);
  Variant Close(InvokeKind, std::span<const Variant> args);
  Variant NameMember(InvokeKind, std::span<const Variant>) { return Variant(name_); }
  Variant SavedMember(InvokeKind, std::span<const Variant>) { return Variant(saved_); }

  // CheckOpen comes first, so a child object of a closed workbook gets the closed-workbook
  // message; at() also throws on a bad index, which SheetAt checks beforehand.
  SheetData& Sheet(int index) {
    CheckOpen();
    return sheets_.at(static_cast<size_t>(index));
  }
  int SheetCount() const { return static_cast<int>(sheets_.size()); }
  void CheckOpen() const {
    // app_ becomes null through Detach, when the application closes the workbook or is destroyed.
    if (!app_) Fail("Книга \"" + name_ + "\" закрыта.");
  }
  // The application is gone or dropped the workbook.
  void Detach() { app_ = nullptr; }
  const String& Name() const { return name_; }
  bool Saved() const { return saved_; }
  int CellCount() const {
    int n = 0;
    for (const auto& s : sheets_) n += static_cast<int>(s.Cells.Size());
    return n;
  }

 private:
  // Not owning: the application owns its workbooks through books_ and nulls this pointer through
  // Detach before letting go.
  AppObject* app_;  // owner while open
  String name_;
  // Set only by a SaveAs that succeeded.
  bool saved_ = false;
  std::vector<SheetData> sheets_;
};

// Every object below the application keeps it alive, as automation objects
// do, and refers to its workbook and sheet.
struct SheetRef {
  // Holding the application here keeps it, and so the workbook's app_, alive while any child
  // object exists.
  std::shared_ptr<AppObject> App;
  std::shared_ptr<WorkbookObject> Book;
  int Index = 0;
  // Goes through Sheet, so each cell access checks that the workbook is still open.
  SheetData& Data() const { return Book->Sheet(Index); }
};

class FontObject : public TableDispatch<FontObject> {
 public:
  FontObject(SheetRef sheet, Rect r) : sheet_(std::move(sheet)), rect_(r) {}
  static std::span<const Member> Members();
  Variant Bold(InvokeKind, std::span<const Variant> args) {
    // Applied to every cell in the range, creating empty cells that carry only the style.
    const bool v = ArgBool(args[0]);
    Apply([v](Style& s) { s.Bold = v; });
    return {};
  }
  Variant Size(InvokeKind, std::span<const Variant> args) {
    const double v = ArgNumber(args[0]);
    // Written as a negated range test so NaN is refused too.
    if (!(v >= 1 && v <= 409)) Fail("Недопустимый размер шрифта.");
    Apply([v](Style& s) { s.Size = v; });
    return {};
  }

 private:
  template <class F>
  void Apply(F f);
  SheetRef sheet_;
  Rect rect_;
};

class RangeObject : public TableDispatch<RangeObject> {
 public:
  RangeObject(SheetRef sheet, Rect r) : sheet_(std::move(sheet)), rect_(r) {}
  static std::span<const Member> Members();

  Variant Value(InvokeKind kind, std::span<const Variant> args) {
    // Only a one-cell range may get or set a value; A1:A2 is refused for reads as well.
    if (rect_.CellCount() != 1) Fail("Значение задаётся только одной ячейке.");
    if (kind == InvokeKind::PropertyGet) {
      const CellData* cell = sheet_.Data().Cells.Find(rect_.Row1, rect_.Col1);
      // A missing cell reads as an empty Variant, not as empty text.
      return cell ? Variant(cell->Text) : Variant();
    }
    if (args.empty()) detail::ThrowArgumentCount("Value");
    // A function-local static, so the reference below always binds to a living string when the
    // argument is empty.
    static const String None;
    const String& text = args[0].IsEmpty() ? None : ArgText(args[0]);
    if (text.size() > static_cast<size_t>(MaxTextLength)) Fail("Текст длиннее 32767 знаков.");
    auto& cells = sheet_.Data().Cells;
    // An empty or Empty value clears the text; the cell stays when it carries a style so that
    // style is still written as a blank cell.
    if (text.empty()) {
      if (CellData* cell = cells.Find(rect_.Row1, rect_.Col1)) {
        cell->Text.clear();
        if (cell->Format.IsDefault()) cells.Erase(rect_.Row1, rect_.Col1);
      }
    } else {
      // At creates the cell when absent, keeping any style it already had.
      cells.At(rect_.Row1, rect_.Col1).Text = text;
    }
    return {};
  }
  Variant NumberFormat(InvokeKind, std::span<const Variant> args) {
    String f = ArgText(args[0]);
    // "General", in any case, is stored as no format, so such a style counts as default and needs
    // no library format.
    if (platform::SameText1251(f, "General")) f.clear();
    ApplyStyle(sheet_, rect_, [&f](Style& s) { s.NumberFormat = f; });
    return {};
  }
  Variant Font(InvokeKind, std::span<const Variant>) {
    // A fresh FontObject over the same sheet and rectangle on each call.
    return Variant(DispatchPtr(std::make_shared<FontObject>(sheet_, rect_)));
  }
  Variant ColumnWidth(InvokeKind, std::span<const Variant> args) {
    const double w = ArgNumber(args[0]);
    // Like the font size, the negated test refuses NaN; widths go to whole columns, with no limit
    // on the range's rows.
    if (!(w >= 0 && w <= 255)) Fail("Недопустимая ширина столбца.");
    auto& widths = sheet_.Data().Widths;
    // Sets every column in the rectangle, whatever its rows.
    for (int c = rect_.Col1; c <= rect_.Col2; ++c) widths[c] = w;
    return {};
  }

  template <class F>
  static void ApplyStyle(const SheetRef& sheet, const Rect& r, F f) {
    // Example: Columns(1) is 1048576 cells and is refused; A1:Z100 is 2600 cells and passes,
    // adding up to 2600 table entries because every address gets a cell.
    if (r.CellCount() > MaxFormattedCells) Fail("Диапазон слишком велик.");
    auto& cells = sheet.Data().Cells;
    for (int row = r.Row1; row <= r.Row2; ++row)
      for (int col = r.Col1; col <= r.Col2; ++col) f(cells.At(row, col).Format);
  }

 private:
  SheetRef sheet_;
  Rect rect_;
};

template <class F>
void FontObject::Apply(F f) {
  RangeObject::ApplyStyle(sheet_, rect_, f);
}

Variant CellsOf(const SheetRef& sheet, std::span<const Variant> args) {
  const int row = ArgIndex(args[0]);
  const int col = ArgIndex(args[1]);
  if (row < 1 || row > MaxRow || col < 1 || col > MaxColumn) Fail("Недопустимый адрес ячейки.");
  // Called only for its open-workbook check, so a closed workbook fails here and not at the first
  // use of the range.
  sheet.Data();  // a closed workbook has no cells
  return Variant(DispatchPtr(std::make_shared<RangeObject>(sheet, Rect{row, col, row, col})));
}

class ColumnsObject : public TableDispatch<ColumnsObject> {
 public:
  explicit ColumnsObject(SheetRef sheet) : sheet_(std::move(sheet)) {}
  static std::span<const Member> Members();
  Variant Item(InvokeKind, std::span<const Variant> args) {
    const int col = ArgIndex(args[0]);
    if (col < 1 || col > MaxColumn) Fail("Недопустимый номер столбца.");
    sheet_.Data();
    // A whole-column range: ColumnWidth works on it, while Font and NumberFormat refuse it as too
    // large.
    return Variant(DispatchPtr(std::make_shared<RangeObject>(sheet_, Rect{1, col, MaxRow, col})));
  }

 private:
  SheetRef sheet_;
};

class WorksheetObject : public TableDispatch<WorksheetObject> {
 public:
  explicit WorksheetObject(SheetRef sheet) : sheet_(std::move(sheet)) {}
  static std::span<const Member> Members();
  Variant Cells(InvokeKind, std::span<const Variant> args) { return CellsOf(sheet_, args); }
  Variant Range(InvokeKind, std::span<const Variant> args) {
    const Rect r = ParseRange(ArgText(args[0]));
    // Checked after parsing, so a bad address reports the address message even for a closed
    // workbook.
    sheet_.Data();
    return Variant(DispatchPtr(std::make_shared<RangeObject>(sheet_, r)));
  }
  Variant Columns(InvokeKind, std::span<const Variant>) {
    sheet_.Data();
    return Variant(DispatchPtr(std::make_shared<ColumnsObject>(sheet_)));
  }

 private:
  SheetRef sheet_;
};

class WorksheetsObject : public TableDispatch<WorksheetsObject> {
 public:
  WorksheetsObject(std::shared_ptr<AppObject> app, std::shared_ptr<WorkbookObject> book)
      : app_(std::move(app)), book_(std::move(book)) {}
  static std::span<const Member> Members();
  Variant Item(InvokeKind, std::span<const Variant> args) { return SheetAt(app_, book_, args[0]); }

  static Variant SheetAt(const std::shared_ptr<AppObject>& app,
                         const std::shared_ptr<WorkbookObject>& book, const Variant& index) {
    // Sheets are numbered from 1 for the caller and stored from 0.
    const int n = ArgIndex(index);
    // CheckOpen before the count, so a closed workbook reports being closed instead of a bad
    // index.
    book->CheckOpen();
    if (n < 1 || n > book->SheetCount()) Fail("Недопустимый индекс листа.");
    return Variant(DispatchPtr(std::make_shared<WorksheetObject>(SheetRef{app, book, n - 1})));
  }

 private:
  std::shared_ptr<AppObject> app_;
  std::shared_ptr<WorkbookObject> book_;
};

class WorkbooksObject;

// shared_from_this needs the object owned by a shared_ptr, which NewSpreadsheetApplication
// provides through make_shared.
class AppObject : public TableDispatch<AppObject>, public std::enable_shared_from_this<AppObject> {
 public:
  ~AppObject() override {
    // Workbooks still held by callers are detached, so their members fail with the closed-workbook
    // message instead of using this object.
    for (auto& b : books_) b->Detach();
  }
  static std::span<const Member> Members();

  Variant WorkBooks(InvokeKind, std::span<const Variant> args);
  Variant Worksheets(InvokeKind, std::span<const Variant> args) {
    auto book = Active();
    // With no argument the sheet collection of the active workbook, with one argument that
    // workbook's sheet directly.
    if (args.empty())
      return Variant(DispatchPtr(std::make_shared<WorksheetsObject>(shared_from_this(), book)));
    return WorksheetsObject::SheetAt(shared_from_this(), book, args[0]);
  }
  Variant Columns(InvokeKind, std::span<const Variant>) {
    return Variant(DispatchPtr(std::make_shared<ColumnsObject>(ActiveSheet())));
  }
  Variant Cells(InvokeKind, std::span<const Variant> args) { return CellsOf(ActiveSheet(), args); }

  std::shared_ptr<WorkbookObject> Add() {
    // Names count from 1 per instance and are never reused after a Close: Книга1, Книга2, and so
    // on.
    auto book = std::make_shared<WorkbookObject>(this, "Книга" + platform::IntToStr(nextBook_++));
    books_.push_back(book);
    // The newest workbook becomes the active one, the target of Worksheets, Columns and Cells.
    active_ = book;
    UpdatePin();
    return book;
  }
  std::shared_ptr<WorkbookObject> Item(int n) const {
    // Indexes are 1-based over the open workbooks in the order they were added.
    if (n < 1 || n > static_cast<int>(books_.size())) Fail("Недопустимый индекс книги.");
    return books_[static_cast<size_t>(n - 1)];
  }
  void Remove(WorkbookObject* book) {
    // Without this local owner, UpdatePin could drop the last owner and destroy the object while
    // this member still runs.
    auto self = shared_from_this();  // the last pin may go below
    books_.erase(std::remove_if(books_.begin(), books_.end(),
                                [book](const auto& b) { return b.get() == book; }),
                 books_.end());
    book->Detach();
    // When the active workbook closes, the last one added among those left becomes active, or
    // none.
    if (active_.get() == book) active_ = books_.empty() ? nullptr : books_.back();
    UpdatePin();
  }
  int BookCount() const { return static_cast<int>(books_.size()); }

 private:
  std::shared_ptr<WorkbookObject> Active() const {
    if (!active_) Fail("Нет открытой книги.");
    return active_;
  }
  // The application-level Columns and Cells always work on the active workbook's first sheet.
  SheetRef ActiveSheet() { return SheetRef{shared_from_this(), Active(), 0}; }
  // An instance that holds workbooks stays running without references.
  void UpdatePin() {
    auto& pinned = TheInstances().Pinned;
    auto it = std::find_if(pinned.begin(), pinned.end(),
                           [this](const auto& p) { return p.get() == this; });
    // Keeps the rule that an instance is pinned exactly when it holds workbooks; an instance is
    // never pinned twice.
    if (books_.empty() && it != pinned.end()) pinned.erase(it);
    if (!books_.empty() && it == pinned.end()) pinned.push_back(shared_from_this());
  }

  std::vector<std::shared_ptr<WorkbookObject>> books_;
  // Null when no workbook is open, which Active turns into a failure.
  std::shared_ptr<WorkbookObject> active_;
  int nextBook_ = 1;
};

class WorkbooksObject : public TableDispatch<WorkbooksObject> {
 public:
  explicit WorkbooksObject(std::shared_ptr<AppObject> app) : app_(std::move(app)) {}
  static std::span<const Member> Members();
  Variant Add(InvokeKind, std::span<const Variant>) { return Variant(DispatchPtr(app_->Add())); }
  Variant Item(InvokeKind, std::span<const Variant> args) {
    return Variant(DispatchPtr(app_->Item(ArgIndex(args[0]))));
  }
  Variant Count(InvokeKind, std::span<const Variant>) { return Variant(app_->BookCount()); }
  Variant Open(InvokeKind, std::span<const Variant>) {
    // Fail never returns, so the handler needs no return statement.
    Fail("Открытие файлов не поддерживается.");
  }

 private:
  std::shared_ptr<AppObject> app_;
};

Variant AppObject::WorkBooks(InvokeKind, std::span<const Variant> args) {
  if (args.empty()) return Variant(DispatchPtr(std::make_shared<WorkbooksObject>(shared_from_this())));
  // WorkBooks(n) is shorthand for Workbooks.Item(n), with the same 1-based check.
  return Variant(DispatchPtr(Item(ArgIndex(args[0]))));
}

// ---- Member tables ---------------------------------------------------------

std::span<const AppObject::Member> AppObject::Members() {
  // WorkBooks and Worksheets take an optional index (see their handlers); Cells takes a row and a
  // column.
  static const Member rows[] = {
      {"WorkBooks", Get, 0, 1, &AppObject::WorkBooks},
      {"Worksheets", Get, 0, 1, &AppObject::Worksheets},
      {"Columns", Get, 0, 0, &AppObject::Columns},
      {"Cells", Get, 2, 2, &AppObject::Cells},
  };
  return rows;
}

std::span<const WorkbooksObject::Member> WorkbooksObject::Members() {
  static const Member rows[] = {
      {"Add", Get | Method, 0, 0, &WorkbooksObject::Add},
      {"Item", Get | Method, 1, 1, &WorkbooksObject::Item},
      {"Open", Get | Method, 1, 15, &WorkbooksObject::Open},
      {"Count", Get, 0, 0, &WorkbooksObject::Count},
  };
  return rows;
}

std::span<const WorkbookObject::Member> WorkbookObject::Members() {
  static const Member rows[] = {
      {"SaveAs", Method, 1, 1, &WorkbookObject::SaveAs},
      {"Close", Method, 0, 0, &WorkbookObject::Close},
      {"Name", Get, 0, 0, &WorkbookObject::NameMember},
      {"Saved", Get, 0, 0, &WorkbookObject::SavedMember},
  };
  return rows;
}

std::span<const WorksheetsObject::Member> WorksheetsObject::Members() {
  static const Member rows[] = {
      {"Item", Get | Method, 1, 1, &WorksheetsObject::Item},
  };
  return rows;
}

std::span<const WorksheetObject::Member> WorksheetObject::Members() {
  static const Member rows[] = {
      {"Cells", Get, 2, 2, &WorksheetObject::Cells},
      {"Range", Get, 1, 1, &WorksheetObject::Range},
      {"Columns", Get, 0, 0, &WorksheetObject::Columns},
  };
  return rows;
}

std::span<const ColumnsObject::Member> ColumnsObject::Members() {
  static const Member rows[] = {
      {"Item", Get | Method, 1, 1, &ColumnsObject::Item},
  };
  return rows;
}

std::span<const RangeObject::Member> RangeObject::Members() {
  // Value is both read and written; its handler itself refuses a write with no argument.
  static const Member rows[] = {
      {"Value", Get | Put, 0, 1, &RangeObject::Value},
      {"NumberFormat", Put, 1, 1, &RangeObject::NumberFormat},
      {"Font", Get, 0, 0, &RangeObject::Font},
      {"ColumnWidth", Put, 1, 1, &RangeObject::ColumnWidth},
  };
  return rows;
}

std::span<const FontObject::Member> FontObject::Members() {
  static const Member rows[] = {
      {"Bold", Put, 1, 1, &FontObject::Bold},
      {"Size", Put, 1, 1, &FontObject::Size},
  };
  return rows;
}

// ---- Saving ----------------------------------------------------------------

// Only the newer format is written: ".xlsx" stays, ".xls" becomes ".xlsx",
// anything else (no extension, a dotted date) gets ".xlsx" appended.
String XlsxName(const String& path) {
  // Compares the tail case-insensitively, so "report.XLS" becomes "report.xlsx" and "report"
  // becomes "report.xlsx".
  auto endsWith = [&path](const char* ext) {
    const size_t n = std::char_traits<char>::length(ext);
    return path.size() >= n && platform::SameText1251(std::string_view(path).substr(path.size() - n), ext);
  };
  if (endsWith(".xlsx")) return path;
  // Drops the four characters ".xls" before adding the new extension.
  if (endsWith(".xls")) return path.substr(0, path.size() - 4) + ".xlsx";
  return path + ".xlsx";
}

// The workbook library's own failures.
struct WorkbookReason {
  lxw_error error;
  platform::Reason reason;
};
// Maps each library error code to one of the program's reasons for the save message.
constexpr WorkbookReason kWorkbookReasons[] = {
    {LXW_ERROR_MEMORY_MALLOC_FAILED, platform::Reason::OutOfMemory},
    {LXW_ERROR_CREATING_XLSX_FILE, platform::Reason::WorkbookFileNotCreated},
    {LXW_ERROR_CREATING_TMPFILE, platform::Reason::TempFileNotCreated},
    {LXW_ERROR_READING_TMPFILE, platform::Reason::TempFileNotRead},
    {LXW_ERROR_ZIP_FILE_OPERATION, platform::Reason::ArchiveWriteFailed},
    {LXW_ERROR_ZIP_PARAMETER_ERROR, platform::Reason::ArchiveParameterInvalid},
    {LXW_ERROR_ZIP_BAD_ZIP_FILE, platform::Reason::ArchiveTooLarge},
    {LXW_ERROR_ZIP_INTERNAL_ERROR, platform::Reason::ArchiveInternal},
    {LXW_ERROR_ZIP_FILE_ADD, platform::Reason::ArchivePartNotAdded},
    {LXW_ERROR_ZIP_CLOSE, platform::Reason::ArchiveNotClosed},
    {LXW_ERROR_FEATURE_NOT_SUPPORTED, platform::Reason::FeatureNotSupported},
    {LXW_ERROR_NULL_PARAMETER_IGNORED, platform::Reason::EmptyParameterIgnored},
    {LXW_ERROR_PARAMETER_VALIDATION, platform::Reason::ParameterInvalid},
    {LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED, platform::Reason::SheetNameTooLong},
    {LXW_ERROR_INVALID_SHEETNAME_CHARACTER, platform::Reason::SheetNameBadCharacter},
    {LXW_ERROR_SHEETNAME_START_END_APOSTROPHE, platform::Reason::SheetNameApostrophe},
    {LXW_ERROR_SHEETNAME_ALREADY_USED, platform::Reason::SheetNameTaken},
    {LXW_ERROR_32_STRING_LENGTH_EXCEEDED, platform::Reason::ParameterOver32},
    {LXW_ERROR_128_STRING_LENGTH_EXCEEDED, platform::Reason::ParameterOver128},
    {LXW_ERROR_255_STRING_LENGTH_EXCEEDED, platform::Reason::ParameterOver255},
    {LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED, platform::Reason::CellTextTooLong},
    {LXW_ERROR_SHARED_STRING_INDEX_NOT_FOUND, platform::Reason::SharedStringMissing},
    {LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, platform::Reason::OutsideTheSheet},
    {LXW_ERROR_WORKSHEET_MAX_URL_LENGTH_EXCEEDED, platform::Reason::LinkTooLong},
    {LXW_ERROR_WORKSHEET_MAX_NUMBER_URLS_EXCEEDED, platform::Reason::TooManyLinks},
    {LXW_ERROR_IMAGE_DIMENSIONS, platform::Reason::ImageSizeUnreadable},
};

// Every code of the library once.
constexpr bool EveryWorkbookErrorOnce() {
  // Each code from just above LXW_NO_ERROR to below LXW_MAX_ERRNO must appear exactly once; the
  // size check then rules out entries outside that span, so the static_assert below stops the
  // build if the library's code list and this table drift apart.
  for (int code = LXW_NO_ERROR + 1; code < LXW_MAX_ERRNO; ++code) {
    int seen = 0;
    for (const WorkbookReason& r : kWorkbookReasons) seen += r.error == code;
    if (seen != 1) return false;
  }
  return std::size(kWorkbookReasons) == LXW_MAX_ERRNO - 1;
}
static_assert(EveryWorkbookErrorOnce());

String WorkbookErrorText(lxw_error error) {
  for (const WorkbookReason& r : kWorkbookReasons)
    if (r.error == error) return platform::ReasonText(r.reason);
  // Any code not in the table, such as LXW_NO_ERROR, gets the general workbook reason.
  return platform::ReasonText(platform::Reason::WorkbookOther);
}

bool WriteXlsx(const std::string& file, const std::vector<const SheetData*>& sheets, String& reason) {
  lxw_workbook_options options{};
  lxw_workbook* wb = workbook_new_opt(file.c_str(), &options);
  if (!wb) {
    reason = platform::ReasonText(platform::Reason::WorkbookNotCreated);
    return false;
  }
  // Holds the first failure only; later calls still run, so the message names the first thing that
  // went wrong.
  lxw_error error = LXW_NO_ERROR;
  auto note = [&error](lxw_error e) {
    if (e != LXW_NO_ERROR && error == LXW_NO_ERROR) error = e;
  };
  std::map<Style, lxw_format*> formats;
  // Points at a key in `formats`; map nodes never move, so the pointer stays valid while the map
  // lives.
  const Style* lastStyle = nullptr;  // neighbouring cells mostly share one
  lxw_format* lastFormat = nullptr;
  auto formatOf = [&](const Style& s) -> lxw_format* {
    if (s.IsDefault()) return nullptr;
    // Two less-than tests stand in for equality, so a run of cells with one style skips the map
    // lookup.
    if (lastStyle && !(s < *lastStyle) && !(*lastStyle < s)) return lastFormat;
    // Inserted empty first, so a new style gets exactly one library format filled in below.
    auto [it, added] = formats.try_emplace(s, nullptr);
    if (added) {
      lxw_format* f = workbook_add_format(wb);
      if (s.Bold) format_set_bold(f);
      if (s.Size != 0) format_set_font_size(f, s.Size);
      if (!s.NumberFormat.empty())
        format_set_num_format(f, platform::Cp1251ToUtf8(s.NumberFormat).c_str());
      it->second = f;
    }
    lastStyle = &it->first;
    lastFormat = it->second;
    return it->second;
  };
  for (const SheetData* sheet : sheets) {
    // A null worksheet is reported with the taken-name reason and ends the sheet loop; the
    // workbook is still closed below.
    lxw_worksheet* ws = workbook_add_worksheet(wb, platform::Cp1251ToUtf8(sheet->Name).c_str());
    if (!ws) {
      note(LXW_ERROR_SHEETNAME_ALREADY_USED);
      break;
    }
    for (const auto& [col, width] : sheet->Widths)
      note(worksheet_set_column(ws, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1),
                                width, nullptr));
    // One buffer reused for every cell's UTF-8 text.
    std::string utf8;
    sheet->Cells.ForEach([&](int r, int c, const CellData& cell) {
      const auto row = static_cast<lxw_row_t>(r - 1);
      const auto col = static_cast<lxw_col_t>(c - 1);
      lxw_format* f = formatOf(cell.Format);
      // An empty cell is written only when it has a format; an empty, unstyled cell, as a reset
      // style can leave, is skipped.
      if (cell.Text.empty()) {
        if (f) note(worksheet_write_blank(ws, row, col, f));
      } else {
        platform::Cp1251ToUtf8(cell.Text, utf8);
        note(worksheet_write_string(ws, row, col, utf8.c_str(), f));
      }
    });
  }
  // A failed close is mostly the system refusing the file: its own reason.
  errno = 0;
  // Called even after a failure, so the library still releases the workbook.
  const lxw_error closed = workbook_close(wb);
  // Read right after the close, before any other call can change errno.
  const int closeErrno = errno;
  note(closed);
  if (error != LXW_NO_ERROR) {
    // When the first error is the close's own and errno was set, the system's text is used: a
    // close that fails with errno EACCES reports the system's access message.
    reason = error == closed && closeErrno != 0 ? platform::SystemErrorText(closeErrno) : WorkbookErrorText(error);
    return false;
  }
  return true;
}

Variant WorkbookObject::SaveAs(InvokeKind, std::span<const Variant> args) {
  CheckOpen();
  const String& path = ArgText(args[0]);
  // An empty path, or one ending in a slash with no file name, is refused before anything is
  // written.
  if (path.empty() || path.back() == '/') Fail("Не указано имя файла.");
  const String name = XlsxName(path);
  struct stat st{};
  // The existence check uses the final .xlsx name in UTF-8, the form the file system sees.
  if (::stat(platform::Cp1251ToUtf8(name).c_str(), &st) == 0) {
    // Without an Application object no question is asked and replace stays false, so an existing
    // file is never overwritten.
    const bool replace =
        Application && Application->MessageBox("Файл " + name + " уже существует. Заменить?", "Excel",
                                               MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (!replace) throw EOleException("Файл " + name + " не заменён.", true);
  }
  // Pointers into sheets_ stay valid for the whole save, which changes nothing in the workbook.
  std::vector<const SheetData*> sheets;
  for (const auto& s : sheets_) sheets.push_back(&s);
  String reason;
  bool ok = platform::ReplaceFileVia(
      name,
      [&sheets](const std::string& temp, String& why) {
        // The lambda writes to the path it is given; an installed seam may still fail the save
        // after a successful write.
        if (!WriteXlsx(temp, sheets, why)) return false;
        hooks::Seam* seam = hooks::Installed();
        return !seam || seam->Written(why);
      },
      &reason);
  if (!ok) Fail("Не удалось сохранить файл " + name + ": " + reason + ".");
  // Only a save that succeeded changes Saved and the name.
  saved_ = true;
  const size_t slash = name.rfind('/');
  // The name becomes the file part of the final path: "/tmp/out.xls" gives "out.xlsx".
  name_ = slash == String::npos ? name : name.substr(slash + 1);
  if (hooks::Seam* seam = hooks::Installed()) seam->Saved(name);
  return {};
}

Variant WorkbookObject::Close(InvokeKind, std::span<const Variant>) {
  CheckOpen();
  // Remove detaches this workbook; callers that still hold it get the closed-workbook message on
  // later use.
  app_->Remove(this);
  return {};
}

}  // namespace

namespace detail {

void CheckMemberHook(const char* name) {
  // No seam, as in the program, means no check at all.
  if (hooks::Seam* seam = hooks::Installed()) seam->Calling(name);
}

}  // namespace detail

DispatchPtr NewSpreadsheetApplication() {
  auto app = std::make_shared<AppObject>();
  auto& alive = TheInstances().Alive;
  // Expired entries are pruned first so Alive does not grow with every instance created.
  std::erase_if(alive, [](const auto& w) { return w.expired(); });
  alive.push_back(app);
  return app;
}

DispatchPtr RunningSpreadsheetApplication() {
  // The first entry still alive wins, which is the oldest living instance.
  for (const auto& w : TheInstances().Alive)
    if (auto app = w.lock()) return app;
  return nullptr;
}

// ---- Program ids -----------------------------------------------------------

namespace {

struct Program {
  const char* ProgId;
  DispatchPtr (*Create)();
  DispatchPtr (*Running)();
};

constexpr Program Programs[] = {
    {"Excel.Application", &NewSpreadsheetApplication, &RunningSpreadsheetApplication},
};

const Program& FindProgram(const String& progId) {
  hooks::Seam* seam = hooks::Installed();
  // With a seam that reports the application missing, every program id fails as unknown; ids
  // otherwise match case-insensitively.
  if (!seam || seam->Installed())
    for (const auto& p : Programs)
      if (platform::SameText1251(progId, p.ProgId)) return p;
  Fail("Недопустимая строка с указанием класса.");
}

}  // namespace

Variant GetActiveObject(const String& progId) {
  DispatchPtr app = FindProgram(progId).Running();
  // No instance alive means GetActiveObject fails instead of creating one.
  if (!app) Fail("Операция недоступна.");
  return Variant(std::move(app));
}

Variant CreateObject(const String& progId) { return Variant(FindProgram(progId).Create()); }

namespace hooks {

namespace {
// Null unless a seam is installed through Install.
Seam* installed = nullptr;
}  // namespace

Seam* Installed() { return installed; }
void Install(Seam* s) { installed = s; }

}  // namespace hooks

}  // namespace automation
