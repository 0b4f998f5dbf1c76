// String grid: cells, sizes, hidden columns, fixed cells, editing.
#include <gtest/gtest.h>

#include <functional>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>
#include <string>
#include <vector>

#include "support/testhooks.h"
#include "vcl/vcl.h"

namespace {

struct GridFixture {
  TForm form{nullptr};
  TStringGrid* g;
  explicit GridFixture(const std::function<void(TStringGrid*)>& setUp = {}) {
    g = new TStringGrid(&form);
    g->SetParent(&form);
    g->SetBounds(0, 0, 400, 200);
    if (setUp) setUp(g);
    form.Show();
  }
};

TEST(Grid, CellsAndSizesShowInTheView) {
  GridFixture f;
  f.g->SetColCount(3);
  f.g->SetRowCount(3);
  f.g->SetCells(0, 0, "№");
  f.g->SetCells(1, 0, "Время");
  f.g->SetCells(2, 2, "Пуск");
  EXPECT_EQ(f.g->Cells(1, 0), "Время");
  EXPECT_EQ(vcl::ViewText(f.g), "3x3\n№|Время|\n||\n||Пуск");
}

TEST(Grid, OutsideCellsReadEmptyAndShrinkingDropsThem) {
  GridFixture f;
  f.g->SetColCount(2);
  f.g->SetRowCount(2);
  EXPECT_EQ(f.g->Cells(10, 10), "");
  f.g->SetCells(1, 4, "later");  // kept until the grid grows to it
  f.g->SetRowCount(5);
  EXPECT_EQ(f.g->Cells(1, 4), "later");
  EXPECT_NE(vcl::ViewText(f.g).find("|later"), String::npos);
  f.g->SetRowCount(3);
  f.g->SetRowCount(5);
  EXPECT_EQ(f.g->Cells(1, 4), "");
}

TEST(Grid, ColumnWidthZeroHidesTheColumn) {
  GridFixture f;
  f.g->SetColCount(3);
  f.g->SetRowCount(2);
  vcl::SetDefaultColWidth(f.g, 50);
  for (int c = 0; c < 3; ++c) f.g->SetCells(c, 0, "X");
  f.g->SetColWidths(1, 0);
  EXPECT_EQ(f.g->ColWidths(1), 0);
  EXPECT_EQ(f.g->ColWidths(2), 50);
  const auto shot = vcl::Grab(f.g);
  // Column 2 now starts where column 1 would have: around x = 50.
  auto darkIn = [&](int x0, int x1) {
    int n = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = x0; x < x1; ++x) n += GetRValue(shot->Canvas()->Pixels(x, y)) < 100;
    }
    return n;
  };
  EXPECT_GT(darkIn(52, 100), 0);
  EXPECT_EQ(darkIn(102, 150), 0);
}

TEST(Grid, FixedRowsAndEditing) {
  GridFixture f;
  f.g->SetColCount(3);
  f.g->SetRowCount(3);
  EXPECT_EQ(f.g->FixedRows(), 1);
  EXPECT_THROW(f.g->SetFixedRows(3), EInvalidOperation);
  std::vector<std::string> edits;
  f.g->OnSetEditText = [&](TObject*, int c, int r, const String& v) {
    edits.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v);
  };
  EXPECT_FALSE(vcl::EditCellByUser(f.g, 1, 1, "5"));  // editing off
  TGridOptions o = f.g->Options();
  f.g->SetOptions(o << goEditing);
  EXPECT_FALSE(vcl::EditCellByUser(f.g, 1, 0, "5"));  // fixed row
  EXPECT_TRUE(vcl::EditCellByUser(f.g, 1, 1, "5"));
  EXPECT_EQ(f.g->Cells(1, 1), "5");
  EXPECT_EQ(edits, std::vector<std::string>{"1,1=5"});
}

TEST(Grid, SelectCellMayRefuseAndCodeMovesSilently) {
  GridFixture f;
  f.g->SetColCount(3);
  f.g->SetRowCount(4);
  int asks = 0;
  f.g->OnSelectCell = [&](TObject*, int, int row, bool& can) {
    ++asks;
    can = row != 3;
  };
  vcl::SetRow(f.g, 2);
  EXPECT_EQ(asks, 0);
  EXPECT_TRUE(f.g->SelectCellByUser(2, 1));
  EXPECT_EQ(f.g->Row(), 1);
  EXPECT_EQ(f.g->Col(), 2);
  EXPECT_FALSE(f.g->SelectCellByUser(1, 3));
  EXPECT_EQ(f.g->Row(), 1);
  EXPECT_EQ(asks, 2);
  EXPECT_THROW(vcl::SetRow(f.g, 9), EInvalidOperation);
}

// A cell as an assistive tool reads and presses it: Press chooses the cell
// (a fixed column's cell stands for its row's first cell) and runs the
// double-click action once; the fixed rows and a refused cell run nothing.
struct PressCase {
  const char* name;
  int col, row;
  bool offered;     // the cell has the Press action
  int dblClicks;    // OnDblClick after Press
  int row_, col_;   // the current cell after Press
};

constexpr PressCase kPressCases[] = {
    {"DataCell", 2, 2, true, 1, 2, 2},
    {"FixedColumnCell", 0, 2, true, 1, 2, 1},
    {"FixedRowCell", 1, 0, false, 0, 1, 1},
    {"RefusedCell", 1, 3, true, 0, 1, 1},
};

TEST(Grid, PressOnACellRunsTheRowsDoubleClick) {
  for (const PressCase& c : kPressCases) {
    SCOPED_TRACE(c.name);
    // The rows act from the start, as the pages set them up before they show.
    int dblClicks = 0;
    GridFixture f([&](TStringGrid* g) { g->OnDblClick = [&](TObject*) { ++dblClicks; }; });
    f.g->SetColCount(3);
    f.g->SetRowCount(4);
    f.g->SetCells(c.col, c.row, "текст");
    f.g->OnSelectCell = [](TObject*, int, int row, bool& can) { can = row != 3; };
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(f.g->Widget());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->role(), QAccessible::Table);
    // Numbered as Qt's own reading and the view's focus events number them:
    // after a row and a column of headers, hidden or not.
    QAccessibleInterface* cell = grid->child((c.row + 1) * 4 + c.col + 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("текст"));
    EXPECT_EQ(grid->indexOfChild(cell), (c.row + 1) * 4 + c.col + 1);
    QAccessibleActionInterface* act = cell->actionInterface();
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->actionNames().contains(QAccessibleActionInterface::pressAction()), c.offered);
    act->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(dblClicks, c.dblClicks);
    EXPECT_EQ(f.g->Row(), c.row_);
    EXPECT_EQ(f.g->Col(), c.col_);
  }
}

// A reader moves through a grid by row and column: every cell says where it
// stands, whether the rows act or not.
TEST(Grid, AReaderMovesThroughTheGridByRowAndColumn) {
  GridFixture f;
  f.g->SetColCount(3);
  f.g->SetRowCount(4);
  f.g->SetCells(2, 3, "текст");
  QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(f.g->Widget());
  ASSERT_NE(grid, nullptr);
  QAccessibleTableInterface* table = grid->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 4);
  EXPECT_EQ(table->columnCount(), 3);
  EXPECT_EQ(table->cellAt(4, 0), nullptr);
  QAccessibleInterface* cell = table->cellAt(3, 2);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell, grid->child((3 + 1) * 4 + 2 + 1));
  EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("текст"));
  QAccessibleTableCellInterface* where = cell->tableCellInterface();
  ASSERT_NE(where, nullptr);
  EXPECT_EQ(where->rowIndex(), 3);
  EXPECT_EQ(where->columnIndex(), 2);
  EXPECT_EQ(where->table(), grid);
  ASSERT_TRUE(f.g->SelectCellByUser(2, 3));
  EXPECT_TRUE(where->isSelected());
  EXPECT_TRUE(table->isRowSelected(3) || table->selectedCellCount() == 1);
}

// With the focus, a grid that holds nothing beside its fixed rows and
// columns has no cell the user is on; with something in it, its current cell
// is where the focus is, whatever that cell holds.
TEST(Grid, AGridOfBlankCellsHasNoFocusedCell) {
  struct Case {
    const char* what;
    int col, row;  // the cell written, or -1
    const char* text;
    bool cellFocused;
  };
  constexpr Case kCases[] = {
      {"blank", -1, -1, "", false},
      {"a fixed cell only", 0, 2, "1", false},
      {"the current cell", 1, 1, "текст", true},
      {"another cell", 2, 3, "текст", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    GridFixture f([&](TStringGrid* g) {
      g->SetColCount(3);
      g->SetRowCount(4);
      if (c.col >= 0) g->SetCells(c.col, c.row, c.text);
    });
    auto* edit = new TEdit(&f.form);
    edit->SetParent(&f.form);
    edit->SetBounds(0, 210, 80, 21);
    ASSERT_TRUE(vcl::UserTabFocus(edit));
    ASSERT_TRUE(vcl::UserTabFocus(f.g));
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(f.g->Widget());
    ASSERT_NE(grid, nullptr);
    QAccessibleInterface* current = grid->tableInterface()->cellAt(f.g->Row(), f.g->Col());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->state().focused, c.cellFocused);
    EXPECT_EQ(grid->focusChild(), c.cellFocused ? current : nullptr);
  }
}

TEST(Tree, NodesCarryTheirDataMark) {
  TForm form(nullptr);
  auto* t = new TTreeView(&form);
  t->SetParent(&form);
  TTreeNode* m5 = t->Items()->AddChild(nullptr, "M5");
  TTreeNode* a = t->Items()->AddChildObject(m5, "Адрес 3", reinterpret_cast<void*>(intptr_t(3)));
  t->Items()->AddChildObject(m5, "Адрес 7", reinterpret_cast<void*>(intptr_t(7)));
  m5->Expand(false);
  EXPECT_EQ(t->Items()->Count(), 3);
  EXPECT_EQ(m5->Count(), 2);
  EXPECT_EQ(a->Parent(), m5);
  EXPECT_EQ(vcl::Level(a), 1);
  EXPECT_EQ(t->Items()->Item(2)->Data(), reinterpret_cast<void*>(intptr_t(7)));
  std::vector<String> changes;
  t->OnChange = [&](TObject*, TTreeNode* n) { changes.push_back(n->Text()); };
  vcl::SetSelected(t, a);
  EXPECT_TRUE(changes.empty());
  vcl::DblClickNodeByUser(t, t->Items()->Item(2));
  EXPECT_EQ(changes, std::vector<String>{"Адрес 7"});
  t->Items()->Clear();
  EXPECT_EQ(t->Selected(), nullptr);
  EXPECT_EQ(vcl::ViewText(t), "");
}

}  // namespace
