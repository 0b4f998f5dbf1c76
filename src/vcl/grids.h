#pragma once
// TStringGrid: cells addressed (col, row), fixed rows and columns part of the
// grid as in the original, column width 0 hides a column.
#include <map>
#include <vector>

#include "vcl/controls.h"

enum TGridOption { goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,
                   goDrawFocusSelected, goRowSizing, goColSizing, goRowMoving, goColMoving,
                   goEditing, goTabs, goRowSelect, goAlwaysShowEditor, goThumbTracking };
using TGridOptions = TSet<TGridOption>;

class TStringGrid : public TWinControl {
 public:
  explicit TStringGrid(TComponent* owner);
  ~TStringGrid() override;

  // Reading outside the grid gives ""; writing outside is kept and shows
  // when the grid grows, as the original. Shrinking drops the cut cells.
  String Cells(int col, int row) const;
  void SetCells(int col, int row, const String& s);
  int ColCount() const;
  void SetColCount(int n);
  int RowCount() const;
  void SetRowCount(int n);
  int FixedCols() const;
  void SetFixedCols(int n);
  int FixedRows() const;
  void SetFixedRows(int n);
  void SetDefaultRowHeight(int h);
  // 0 hides the column.
  int ColWidths(int col) const;
  void SetColWidths(int col, int w);
  // On: a shown column widens to the text of any cell written into it
  // (never narrows, a hidden one stays hidden).
  void SetColumnsFollowText(bool v);
  // The width a cell needs to show its text whole, in the grid's font.
  int CellTextWidth(const String& text) const;
  // The current cell; from code no OnSelectCell.
  int Row() const;
  int Col() const;
  TGridOptions Options() const;
  void SetOptions(TGridOptions o);
  TScrollStyle ScrollBars() const;

  // As the user clicking a cell: OnSelectCell (may refuse), then the move and
  // OnClick. Returns false when refused.
  bool SelectCellByUser(int col, int row);

  vcl::Event<std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>>
      OnSelectCell;
  vcl::Event<std::function<void(TObject* Sender, int ACol, int ARow, const String& Value)>>
      OnSetEditText;

 protected:
  void ApplyColor() override;
  void ApplyFont() override;
  // goColSizing: a drag on a column's right border in a fixed row sizes it.
  bool ViewEvent(QObject* watched, QEvent* e) override;
  bool ReturnIsOwnKey() const override { return true; }

 private:
  static uint64_t Key(int col, int row) { return (uint64_t(uint32_t(row)) << 32) | uint32_t(col); }
  void ApplyShape();
  void ApplyCell(int col, int row);
  void ApplyCurrent();
  void ApplyOptions();
  void DropOutside();
  void WidenToText(int col);
  // With goColSizing: the column whose right border in a fixed row lies at
  // the viewport point, or -1.
  int ColBorderAt(int x, int y) const;
  int sizingCol_ = -1;
  void ShowColWidth(int col);
  bool WidenLocked(int col, int need);
  void UserEdited(int col, int row, const String& s);

  std::map<uint64_t, String> cells_;
  int colCount_ = 5, rowCount_ = 5, fixedCols_ = 1, fixedRows_ = 1;
  int defaultColWidth_ = 64, defaultRowHeight_ = 24;
  std::map<int, int> colWidths_;
  int row_ = 1, col_ = 1;
  TGridOptions options_{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  TScrollStyle scrollBars_ = ssBoth;
  bool applying_ = false;
  bool columnsFollowText_ = false;
  int viewRows_ = 0, viewCols_ = 0, viewFixedRows_ = -1, viewFixedCols_ = -1;
  friend class GridView;
  friend struct vcl::hooks::Access;
};
