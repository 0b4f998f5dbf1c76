// TStringGrid over QTableWidget: the fixed rows and columns are ordinary
// cells drawn in the button face colour, as in the original.
#include "vcl/grids.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>
#include <cstdlib>

#include "vcl/itemaccessible.h"
#include "vcl/itemview.h"
#include "vcl/keys.h"
#include "vcl/qtbridge.h"

using vcl::ModelLock;
using vcl::ModelMutex;

// Table view that keeps a pointer to its TStringGrid, so its overrides can read the fixed row and
// column counts last applied to the view and call back into the grid.
class GridView : public vcl::FocusedItemView<QTableWidget> {
 public:
  GridView(TStringGrid* g, QWidget* parent) : FocusedItemView(parent), g_(g) {}
  TStringGrid* Grid() const { return g_; }

  // Blank below the fixed rows and beside the fixed columns.
  bool HoldsNothing() const override {
    // Uses the counts last applied to the view, not the model's. They start at -1, which max
    // clamps to 0, so before the first ApplyShape every cell counts. Example: a 5x5 grid with one
    // fixed row and column checks rows 1..4 against columns 1..4, so text in row 0 or column 0 is
    // ignored.
    for (int r = std::max(0, g_->viewFixedRows_); r < rowCount(); ++r)
      for (int c = std::max(0, g_->viewFixedCols_); c < columnCount(); ++c)
        if (const QTableWidgetItem* it = item(r, c); it && !it->text().isEmpty()) return false;
    return true;
  }

 protected:
  bool OpenCurrentRow() override {
    // Always reports the row as opened, even when the view is dead and DblClick is skipped.
    if (!g_->ViewDead()) g_->DblClick();
    return true;
  }
  // A grid of blank cells is drawn as a view with nothing chosen, the focus
  // shown around it; the choice itself stays (the view marks the chosen and
  // the current cell before any delegate draws them). A cell the keys would
  // type into still shows.
  void paintEvent(QPaintEvent* e) override {
    QItemSelectionModel* chosen = selectionModel();
    // The trick is only needed when no key can start an edit and every non-fixed cell is blank.
    // Otherwise painting is left to the base view.
    if (!chosen || editTriggers() != QAbstractItemView::NoEditTriggers || !HoldsNothing()) {
      FocusedItemView::paintEvent(e);
      return;
    }
    // The selection and current index are copied first so they can be put back exactly after the
    // bare paint.
    const QItemSelection cells = chosen->selection();
    const QModelIndex current = chosen->currentIndex();
    {
      // While blocked, the selection model sends no change signals. So clearing and restoring do
      // not reach the view's currentCellChanged and cannot move the grid's model cell.
      const QSignalBlocker quiet(chosen);
      chosen->clearCurrentIndex();
      chosen->clearSelection();
    }
    FocusedItemView::paintEvent(e);
    const QSignalBlocker quiet(chosen);
    // NoUpdate restores the current index without selecting it. The saved selection is then added
    // back as it was.
    chosen->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    chosen->select(cells, QItemSelectionModel::Select);
  }

 private:
  TStringGrid* g_;
};

namespace {

// A cell of the grid as an assistive tool reads it. Qt's own cells offer
// only the selection ("Toggle"); a cell of a row below the fixed rows is
// pressed as well, which chooses it and runs the row's double-click action,
// as Space on the row does. Row or column -1: a place of the hidden headers.
class GridCellAccessible : public vcl::ItemAccessible<GridView>, public QAccessibleTableCellInterface {
 public:
  // Row or column may be -1 for a header place; child() makes these for row -1 and column -1.
  GridCellAccessible(GridView* view, int row, int col) : ItemAccessible(view), row_(row), col_(col) {}

  bool isValid() const override {
    // Negative rows and columns pass the upper bound checks, so header places stay valid while the
    // grid lives. A real cell becomes invalid once the grid shrinks past it.
    return view_ && !view_->Grid()->ViewDead() && row_ < view_->rowCount() && col_ < view_->columnCount();
  }
  QString text(QAccessible::Text t) const override {
    // Only Name carries text. Header places, cells without an item, and other text kinds give an
    // empty string.
    const QTableWidgetItem* it = isValid() && row_ >= 0 && col_ >= 0 ? view_->item(row_, col_) : nullptr;
    return t == QAccessible::Name && it ? it->text() : QString();
  }
  QRect rect() const override {
    if (!isValid()) return {};
    // visualRect is in viewport coordinates. Its top-left is mapped to screen coordinates and the
    // size is kept.
    const QRect r = view_->visualRect(view_->model()->index(row_, col_));
    return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override {
    // Row is tested first, so the corner place (-1, -1) reports as a column header.
    return row_ < 0 ? QAccessible::ColumnHeader : col_ < 0 ? QAccessible::RowHeader : QAccessible::Cell;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    // Fixed cells carry only ItemIsEnabled (see ApplyCell), so they report neither selectable nor
    // focusable.
    const QTableWidgetItem* it = row_ >= 0 && col_ >= 0 ? view_->item(row_, col_) : nullptr;
    if (it && (it->flags() & Qt::ItemIsSelectable)) {
      s.selectable = s.focusable = true;
      s.selected = it->isSelected();
      // Focus also needs a non-blank grid, matching paintEvent, which hides the current cell of a
      // blank grid.
      s.focused = view_->hasFocus() && view_->currentRow() == row_ && view_->currentColumn() == col_ &&
                  !view_->HoldsNothing();
    }
    if (it && (it->flags() & Qt::ItemIsEditable)) s.editable = true;
    // Header places, and cells in a row or column hidden by a zero height or width, are invisible.
    // A shown cell whose rectangle misses the viewport is offscreen.
    if (row_ < 0 || col_ < 0 || view_->isRowHidden(row_) || view_->isColumnHidden(col_)) {
      s.invisible = true;
    } else if (!view_->viewport()->rect().intersects(view_->visualRect(view_->model()->index(row_, col_)))) {
      s.offscreen = true;
    }
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    // Every place offers the action interface, though actionNames leaves it empty where nothing
    // can be pressed. Only real cells offer the table cell interface. Any other interface type
    // gets null.
    if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    if (t == QAccessible::TableCellInterface && row_ >= 0 && col_ >= 0)
      return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
  }

  // Where the cell stands, for a reader that moves by row and column.
  bool isSelected() const override {
    const QTableWidgetItem* it = isValid() && row_ >= 0 && col_ >= 0 ? view_->item(row_, col_) : nullptr;
    return it && it->isSelected();
  }
  // Headers are hidden, so no cell names header cells.
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return col_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  // The parent is the GridAccessible that created this cell through CellOf.
  QAccessibleInterface* table() const override { return parent(); }

  QStringList actionNames() const override {
    // No actions on invalid places, header places, or rows inside the fixed rows. Cells in a fixed
    // column of a lower row do get actions; doAction moves them onto the row's first non-fixed
    // cell.
    if (!isValid() || col_ < 0 || row_ < view_->Grid()->FixedRows()) return {};
    return {pressAction(), setFocusAction()};
  }
  QStringList keyBindingsForAction(const QString& action) const override {
    return action == pressAction() ? QStringList{QStringLiteral("Space")} : QStringList{};
  }
  void doAction(const QString& action) override {
    // Re-checked here because the grid may have changed since the reader asked for the names.
    if (!actionNames().contains(action)) return;
    TStringGrid* g = view_->Grid();
    // A fixed column's cell stands for its row: the row's first cell is chosen.
    if (!g->SelectCellByUser(std::max(col_, g->FixedCols()), row_) || g->ViewDead()) return;
    view_->setFocus(Qt::OtherFocusReason);
    if (action == pressAction()) g->DblClick();
  }

 private:
  // Fixed for the interface's life; GridAccessible caches interfaces keyed by this pair.
  const int row_, col_;
};

// The grid with those cells, numbered as the view numbers them in its
// accessibility events: a row and a column for the headers first (hidden
// here), then the cells row by row.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  // Registered with the Table role; the cells come from CellOf.
  explicit GridAccessible(GridView* w) : QAccessibleWidget(w, QAccessible::Table) {}
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // The table by row and column, as Qt's own table gives it.
  QAccessibleInterface* cellAt(int row, int column) const override {
    // Only real cells. Header places are reached through child() alone.
    if (row < 0 || column < 0 || row >= View()->rowCount() || column >= View()->columnCount()) return nullptr;
    return CellOf(row, column);
  }
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QString columnDescription(int) const override { return {}; }
  QString rowDescription(int) const override { return {}; }
  int columnCount() const override { return View()->columnCount(); }
  int rowCount() const override { return View()->rowCount(); }
  // Counts selected items, while the column and row counts below count only columns or rows the
  // selection model reports as wholly selected.
  int selectedCellCount() const override { return int(View()->selectedItems().size()); }
  int selectedColumnCount() const override { return int(SelectedModel()->selectedColumns().size()); }
  int selectedRowCount() const override { return int(SelectedModel()->selectedRows().size()); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (const QModelIndex& i : SelectedModel()->selectedIndexes()) cells.append(CellOf(i.row(), i.column()));
    return cells;
  }
  QList<int> selectedColumns() const override {
    QList<int> columns;
    for (const QModelIndex& i : SelectedModel()->selectedColumns()) columns.append(i.column());
    return columns;
  }
  QList<int> selectedRows() const override {
    QList<int> rows;
    for (const QModelIndex& i : SelectedModel()->selectedRows()) rows.append(i.row());
    return rows;
  }
  bool isColumnSelected(int column) const override { return SelectedModel()->isColumnSelected(column); }
  bool isRowSelected(int row) const override { return SelectedModel()->isRowSelected(row); }
  // Choosing goes through the cells' own actions, as the user chooses.
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  // Ignored; CellOf drops interfaces of cells cut off when it next runs.
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

  ~GridAccessible() override {
    // The cached interfaces are registered with Qt, so they are let go by id, not by delete.
    for (const auto& c : cells_) QAccessible::deleteAccessibleInterface(c.second);
  }
  // One extra row and column for the hidden headers. Example: a 5x5 grid has 6 * 6 = 36 children.
  int childCount() const override { return (View()->rowCount() + 1) * (View()->columnCount() + 1); }
  QAccessibleInterface* child(int i) const override {
    const int columns = View()->columnCount() + 1;
    if (i < 0 || i >= childCount()) return nullptr;
    // Example in a 5x5 grid: columns is 6, so i = 0 gives the corner (-1, -1), i = 7 gives cell
    // (0, 0), and i = 13 gives (13/6 - 1, 13%6 - 1) = (1, 0).
    return CellOf(i / columns - 1, i % columns - 1);
  }
  // Inverse of child(), found through the cache. Example: cell (1, 0) in a 5x5 grid gives 2 * 6 +
  // 0 + 1 = 13. A cached cell now outside the grid gives -1.
  int indexOfChild(const QAccessibleInterface* c) const override {
    for (const auto& cell : cells_) {
      if (QAccessible::accessibleInterface(cell.second) != c) continue;
      const int row = cell.first.first, col = cell.first.second;
      if (row >= View()->rowCount() || col >= View()->columnCount()) return -1;
      return (row + 1) * (View()->columnCount() + 1) + col + 1;
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // The screen point is mapped into the viewport; points off every cell give null.
    const QModelIndex i = View()->indexAt(View()->viewport()->mapFromGlobal(QPoint(x, y)));
    return i.isValid() ? CellOf(i.row(), i.column()) : nullptr;
  }
  // A grid of blank cells has no cell the user is on.
  QAccessibleInterface* focusChild() const override {
    const QModelIndex i = View()->currentIndex();
    // Matches state(): a blank grid shows no current cell, so none is reported.
    return i.isValid() && !View()->HoldsNothing() ? CellOf(i.row(), i.column()) : nullptr;
  }

 private:
  // The factory builds this interface only for a GridView, which the static cast relies on.
  GridView* View() const { return static_cast<GridView*>(widget()); }
  QItemSelectionModel* SelectedModel() const { return View()->selectionModel(); }
  // One interface per cell while the grid holds it; those of cells cut off
  // are let go.
  QAccessibleInterface* CellOf(int row, int col) const {
    // Prunes before each lookup, so a reader never gets a stale cell. Negative header keys pass
    // these checks and stay cached.
    for (auto it = cells_.begin(); it != cells_.end();) {
      if (it->first.first >= View()->rowCount() || it->first.second >= View()->columnCount()) {
        QAccessible::deleteAccessibleInterface(it->second);
        it = cells_.erase(it);
        continue;
      }
      ++it;
    }
    if (const auto it = cells_.find({row, col}); it != cells_.end()) return QAccessible::accessibleInterface(it->second);
    // The new interface is registered with Qt, and its id is kept for indexOfChild and the
    // destructor.
    auto* cell = new GridCellAccessible(View(), row, col);
    cells_.emplace(std::pair{row, col}, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }
  // Filled lazily from const methods, hence mutable; keyed (row, col), unlike the grid's (col,
  // row) calls.
  mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

QAccessibleInterface* GridAccessibleFactory(const QString& className, QObject* o) {
  // Objects that are not a GridView, or that are asked for under another class name, get null, so
  // other factories or Qt's defaults handle them.
  auto* view = dynamic_cast<GridView*>(o);
  if (!view || className != QLatin1String("QTableWidget")) return nullptr;
  return new GridAccessible(view);
}

}  // namespace

// Installs the factory process-wide. Grids become tables with cells for assistive tools only once
// this has run.
void vcl::InstallGridAccessibility() { QAccessible::installFactory(GridAccessibleFactory); }

TStringGrid::TStringGrid(TComponent* owner)
    : TWinControl(owner) {
  auto* w = new GridView(this, vcl::ViewBirthplace());
  // The headers are hidden because the fixed rows and columns are drawn as ordinary cells.
  w->horizontalHeader()->hide();
  w->verticalHeader()->hide();
  w->setSelectionMode(QAbstractItemView::SingleSelection);
  color_ = clWindow;
  width_ = 320;
  height_ = 120;
  AttachView(w);
  // The viewport is watched so ViewEvent receives its mouse events for column sizing. Mouse
  // tracking makes moves arrive without a button held, so the resize cursor can show.
  WatchView(w->viewport());
  w->viewport()->setMouseTracking(true);
  ApplyShape();
  ApplyOptions();
  // The view's own cell moves pass through SelectCellByUser, so OnSelectCell may refuse. On a
  // refusal, or a fixed or out-of-range cell, ApplyCurrent puts the view back on the model's cell.
  // Moves made while applying_ are the grid's own and are ignored.
  QObject::connect(w, &QTableWidget::currentCellChanged, w, [this](int row, int col, int, int) {
    if (ViewDead() || applying_ || row < 0 || col < 0) return;
    if (!SelectCellByUser(col, row)) ApplyCurrent();
  });
  // Only user edits reach here; the grid's own setText calls run with applying_ set and the
  // signals blocked.
  QObject::connect(w, &QTableWidget::itemChanged, w, [this](QTableWidgetItem* it) {
    if (ViewDead() || applying_ || !it) return;
    UserEdited(it->column(), it->row(), vcl::FromQ(it->text()));
  });
}

TStringGrid::~TStringGrid() { BeginDestroy(); }

String TStringGrid::Cells(int col, int row) const {
  ModelLock l(ModelMutex());
  auto it = cells_.find(Key(col, row));
  return it == cells_.end() ? String() : it->second;
}

// Negative cells are ignored. An empty string erases the entry, so a blank cell and a
// never-written one are stored the same way. The model changes under the lock, and the view
// follows on the GUI thread.
void TStringGrid::SetCells(int col, int row, const String& s) {
  if (col < 0 || row < 0) return;
  {
    ModelLock l(ModelMutex());
    if (s.empty()) {
      cells_.erase(Key(col, row));
    } else {
      cells_[Key(col, row)] = s;
    }
  }
  // ApplyCell skips cells outside the view, so text written beyond the grid waits in cells_ until
  // the grid grows.
  OnGui([this, col, row] { ApplyCell(col, row); });
}

int TStringGrid::ColCount() const { ModelLock l(ModelMutex()); return colCount_; }
int TStringGrid::RowCount() const { ModelLock l(ModelMutex()); return rowCount_; }

void TStringGrid::SetColCount(int n) {
  {
    ModelLock l(ModelMutex());
    // At least one column. An unchanged count returns before any view work.
    n = std::max(1, n);
    if (n == colCount_) return;
    colCount_ = n;
    if (fixedCols_ >= n) fixedCols_ = n - 1;
    // min keeps the lower bound no higher than the upper one. Example: five columns, one fixed,
    // col_ 4, set to 3 gives col_ 2. Set to 1 instead, fixedCols_ becomes 0 and col_ 0.
    col_ = std::clamp(col_, std::min(fixedCols_, n - 1), n - 1);
    DropOutside();
  }
  OnGui([this] { ApplyShape(); });
}

void TStringGrid::SetRowCount(int n) {
  {
    ModelLock l(ModelMutex());
    n = std::max(1, n);
    if (n == rowCount_) return;
    rowCount_ = n;
    if (fixedRows_ >= n) fixedRows_ = n - 1;
    // Same rule as SetColCount, for rows.
    row_ = std::clamp(row_, std::min(fixedRows_, n - 1), n - 1);
    DropOutside();
  }
  OnGui([this] { ApplyShape(); });
}

// Cells beyond the grid go when it shrinks (caller holds the lock).
void TStringGrid::DropOutside() {
  for (auto it = cells_.begin(); it != cells_.end();) {
    // Decodes Key: the high 32 bits hold the row, the low 32 bits the column.
    const int row = int(it->first >> 32), col = int(uint32_t(it->first));
    if (row >= rowCount_ || col >= colCount_) {
      it = cells_.erase(it);
    } else {
      ++it;
    }
  }
}

int TStringGrid::FixedCols() const { ModelLock l(ModelMutex()); return fixedCols_; }
void TStringGrid::SetFixedCols(int n) {
  {
    ModelLock l(ModelMutex());
    // Checked before anything changes, so a throw leaves the grid as it was. The current column
    // moves out of the fixed area.
    if (n < 0 || n >= colCount_) throw EInvalidOperation("Fixed column count must be less than column count");
    fixedCols_ = n;
    col_ = std::max(col_, n);
  }
  OnGui([this] { ApplyShape(); });
}
int TStringGrid::FixedRows() const { ModelLock l(ModelMutex()); return fixedRows_; }
void TStringGrid::SetFixedRows(int n) {
  {
    ModelLock l(ModelMutex());
    // Same rule as SetFixedCols, for rows.
    if (n < 0 || n >= rowCount_) throw EInvalidOperation("Fixed row count must be less than row count");
    fixedRows_ = n;
    row_ = std::max(row_, n);
  }
  OnGui([this] { ApplyShape(); });
}

void TStringGrid::SetDefaultRowHeight(int h) {
  {
    ModelLock l(ModelMutex());
    defaultRowHeight_ = h;
  }
  // Resetting viewRows_ forces ApplyShape to restyle every row, so the new height also reaches
  // existing rows. A height of 0 hides them all.
  OnGui([this] { viewRows_ = -1; ApplyShape(); });
}

int TStringGrid::ColWidths(int col) const {
  ModelLock l(ModelMutex());
  auto it = colWidths_.find(col);
  // Columns never given a width use the default of 64.
  return it == colWidths_.end() ? defaultColWidth_ : it->second;
}
void TStringGrid::SetColWidths(int col, int w) {
  if (col < 0) return;
  bool follow;
  {
    ModelLock l(ModelMutex());
    // A negative width is stored as 0, which hides the column. The follow flag is read under the
    // lock and used later on the GUI thread.
    colWidths_[col] = std::max(0, w);
    follow = columnsFollowText_;
  }
  OnGui([this, col, follow] {
    // A width given while the column holds wider texts grows to them.
    if (follow) WidenToText(col);
    ShowColWidth(col);
  });
}

void TStringGrid::ShowColWidth(int col) {
  auto* t = static_cast<QTableWidget*>(Widget());
  // Columns the view does not have yet are skipped; ApplyShape sizes them when they appear.
  if (!t || col >= t->columnCount()) return;
  const int width = ColWidths(col);
  t->setColumnHidden(col, width == 0);
  if (width > 0) t->setColumnWidth(col, width);
}

// The model's width only; the caller shows it.
void TStringGrid::WidenToText(int col) {
  int need = 0;
  // Each Cells call takes the lock by itself. The lock is taken again only to store the result.
  for (int row = 0; row < RowCount(); ++row) {
    const String text = Cells(col, row);
    if (!text.empty()) need = std::max(need, CellTextWidth(text));
  }
  ModelLock l(ModelMutex());
  WidenLocked(col, need);
}

// Caller holds the lock. True when the column grew.
bool TStringGrid::WidenLocked(int col, int need) {
  const auto it = colWidths_.find(col);
  const int width = it == colWidths_.end() ? defaultColWidth_ : it->second;
  // A hidden column (width 0) stays hidden, and widths only grow. Example: default 64 with need 90
  // stores 90 and returns true; need 50 returns false.
  if (width == 0 || need <= width) return false;
  colWidths_[col] = need;
  return true;
}

int TStringGrid::ColBorderAt(int x, int y) const {
  auto* t = static_cast<QTableWidget*>(Widget());
  if (!t) return -1;
  const int row = t->rowAt(y);
  // Borders count only in the fixed rows, where the grid's headers are drawn.
  if (row < 0 || row >= FixedRows()) return -1;
  for (int c = 0; c < t->columnCount(); ++c) {
    if (t->isColumnHidden(c)) continue;
    const int right = t->columnViewportPosition(c) + t->columnWidth(c);
    // Within 3 pixels of a column's right edge, the leftmost match winning. Example: column 0
    // starting at 0 with width 64 is hit for x from 61 to 67.
    if (std::abs(x - right) <= 3) return c;
  }
  return -1;
}

bool TStringGrid::ViewEvent(QObject* watched, QEvent* e) {
  auto* t = static_cast<QTableWidget*>(Widget());
  if (t && watched == t && e->type() == QEvent::KeyPress) {
    // Space on a row of a list that is not edited activates the row as a
    // double click does: the way by keyboard where Return is bound to
    // something else.
    const auto* ke = static_cast<QKeyEvent*>(e);
    if (ke->key() == Qt::Key_Space && ke->modifiers() == Qt::NoModifier && !Options().Contains(goEditing)) {
      // The base handler runs first. If it takes the key, or the grid is destroyed meanwhile,
      // nothing more happens. Space is always consumed here, so the view never acts on it itself.
      if (TWinControl::ViewEvent(watched, e) || ViewDead()) return true;
      if (!ke->isAutoRepeat() && Row() >= FixedRows()) DblClick();
      return true;
    }
  }
  const bool mouse = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove ||
                     e->type() == QEvent::MouseButtonRelease;
  if (t && mouse && watched == t->viewport() && Options().Contains(goColSizing)) {
    const auto* m = static_cast<QMouseEvent*>(e);
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        // Only the left button starts a drag. A press on a border is consumed, so the view does
        // not move the current cell.
        if (m->button() == Qt::LeftButton) sizingCol_ = ColBorderAt(m->pos().x(), m->pos().y());
        if (sizingCol_ >= 0) return true;
        break;
      case QEvent::MouseMove:
        if (sizingCol_ >= 0) {
          // Width is the pointer's x minus the column's left edge, at least 4, so dragging never
          // hides the column. Example: a column starting at 64 with the pointer at 100 gets 36.
          // Going through SetColWidths keeps the follow-text widening.
          SetColWidths(sizingCol_, std::max(4, m->pos().x() - t->columnViewportPosition(sizingCol_)));
          return true;
        }
        // Shows the split cursor only while the pointer hovers a border.
        t->viewport()->setCursor(ColBorderAt(m->pos().x(), m->pos().y()) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
        break;
      case QEvent::MouseButtonRelease:
        if (sizingCol_ >= 0) {
          sizingCol_ = -1;
          return true;
        }
        break;
      default:
        break;
    }
  }
  return TWinControl::ViewEvent(watched, e);
}

void TStringGrid::SetColumnsFollowText(bool v) {
  { ModelLock l(ModelMutex()); columnsFollowText_ = v; }
  // ApplyShape re-applies cells only for rows it adds or when it restyles, and widening happens
  // when a cell is applied.
  OnGui([this] { ApplyShape(); });
}

// The text between the cell's margins, as the view draws it.
int TStringGrid::CellTextWidth(const String& text) const {
  // Adds 8 pixels of margin to the text's advance. Example: text 50 pixels wide needs 58.
  return QFontMetrics(Font()->ToQFont()).horizontalAdvance(vcl::ToQ(text)) + 8;
}

int TStringGrid::Row() const { ModelLock l(ModelMutex()); return row_; }
int TStringGrid::Col() const { ModelLock l(ModelMutex()); return col_; }
TGridOptions TStringGrid::Options() const { ModelLock l(ModelMutex()); return options_; }
void TStringGrid::SetOptions(TGridOptions o) {
  { ModelLock l(ModelMutex()); options_ = o; }
  OnGui([this] { ApplyOptions(); });
}
TScrollStyle TStringGrid::ScrollBars() const { ModelLock l(ModelMutex()); return scrollBars_; }

bool TStringGrid::SelectCellByUser(int col, int row) {
  {
    ModelLock l(ModelMutex());
    // The lock is released before the handler fires, because the handler may call the grid's own
    // locking methods.
    if (col < fixedCols_ || row < fixedRows_ || col >= colCount_ || row >= rowCount_) return false;
  }
  if (!Enabled()) return false;
  bool can = true;
  vcl::Fire(OnSelectCell, this, col, row, can);
  if (!can || ViewDead()) return false;
  {
    ModelLock l(ModelMutex());
    col_ = col;
    row_ = row;
  }
  // The model's cell is set before it is shown, and OnClick fires last.
  ApplyCurrent();
  Click();
  return true;
}

void TStringGrid::UserEdited(int col, int row, const String& s) {
  {
    ModelLock l(ModelMutex());
    if (s.empty()) {
      // Stored like SetCells, but the view already shows the text, so no ApplyCell follows. The
      // lock is released before OnSetEditText fires.
      cells_.erase(Key(col, row));
    } else {
      cells_[Key(col, row)] = s;
    }
  }
  vcl::Fire(OnSetEditText, this, col, row, s);
}

void TStringGrid::ApplyShape() {
  auto* t = static_cast<QTableWidget*>(Widget());
  if (!t) return;
  // applying_ and the signal blocker keep row, column and cell changes from reaching the grid's
  // own view handlers.
  applying_ = true;
  QSignalBlocker b(t);
  int rows, cols, frows, fcols, h;
  {
    ModelLock l(ModelMutex());
    rows = rowCount_;
    cols = colCount_;
    frows = fixedRows_;
    fcols = fixedCols_;
    h = defaultRowHeight_;
  }
  // A full restyle happens when the fixed counts or the column count differ from the view's, or
  // after a reset to -1. Otherwise only rows added since the last apply are styled.
  const bool restyle = frows != viewFixedRows_ || fcols != viewFixedCols_ || viewRows_ < 0 || viewCols_ < 0 ||
                       cols != viewCols_;
  // Example: viewRows_ 5 and rows 8 style rows 5..7. Shrinking to 3 gives a first row of 3, so no
  // row is styled.
  const int firstNewRow = restyle ? 0 : std::min(viewRows_, rows);
  t->setColumnCount(cols);
  t->setRowCount(rows);
  if (restyle || viewCols_ != cols) {
    for (int c = 0; c < cols; ++c) {
      const int w = ColWidths(c);
      t->setColumnHidden(c, w == 0);
      if (w > 0) t->setColumnWidth(c, w);
    }
  }
  for (int r = firstNewRow; r < rows; ++r) {
    t->setRowHidden(r, h == 0);
    if (h > 0) t->setRowHeight(r, h);
    for (int c = 0; c < cols; ++c) ApplyCell(c, r);
  }
  // Records what the view now shows, for the next restyle decision and for HoldsNothing.
  viewRows_ = rows;
  viewCols_ = cols;
  viewFixedRows_ = frows;
  viewFixedCols_ = fcols;
  applying_ = false;
  // Runs after applying_ is cleared, with its own guard, so the current cell is placed again after
  // the shape changed.
  ApplyCurrent();
}

void TStringGrid::ApplyCell(int col, int row) {
  auto* t = static_cast<QTableWidget*>(Widget());
  if (!t || row >= t->rowCount() || col >= t->columnCount()) return;
  // Saved and restored, not cleared, because ApplyShape calls this while already applying.
  const bool old = applying_;
  applying_ = true;
  QSignalBlocker b(t);
  QTableWidgetItem* it = t->item(row, col);
  if (!it) {
    it = new QTableWidgetItem();
    t->setItem(row, col, it);
  }
  const String text = Cells(col, row);
  const bool wasBlank = it->text().isEmpty();
  it->setText(vcl::ToQ(text));
  // A grid that comes to hold something, or nothing, draws its current cell anew.
  if (wasBlank != text.empty()) t->viewport()->update();
  bool follow;
  {
    ModelLock l(ModelMutex());
    follow = columnsFollowText_;
  }
  if (follow && !text.empty()) {
    const int need = CellTextWidth(text);
    bool wider;
    {
      ModelLock l(ModelMutex());
      wider = WidenLocked(col, need);
    }
    if (wider) ShowColWidth(col);
  }
  // Fixed-ness comes from the model's counts, which ApplyShape has just copied into the view.
  const bool fixed = row < FixedRows() || col < FixedCols();
  Qt::ItemFlags flags = Qt::ItemIsEnabled;
  if (!fixed) {
    flags |= Qt::ItemIsSelectable;
    if (Options().Contains(goEditing)) flags |= Qt::ItemIsEditable;
    // Clearing the role lets a cell that was fixed before a restyle drop its button face colour.
    it->setData(Qt::BackgroundRole, QVariant());
  } else {
    it->setBackground(vcl::ToQColor(clBtnFace));
  }
  it->setFlags(flags);
  applying_ = old;
}

void TStringGrid::ApplyCurrent() {
  auto* t = static_cast<QTableWidget*>(Widget());
  if (!t) return;
  const bool old = applying_;
  applying_ = true;
  QSignalBlocker b(t);
  const int r = Row(), c = Col();
  // The model's current cell is shown only when it is non-fixed and inside the view; otherwise the
  // view has no current cell.
  if (r >= FixedRows() && c >= FixedCols() && r < t->rowCount() && c < t->columnCount()) {
    t->setCurrentCell(r, c);
  } else {
    t->setCurrentCell(-1, -1);
  }
  t->viewport()->update();
  applying_ = old;
}

void TStringGrid::ApplyOptions() {
  auto* t = static_cast<QTableWidget*>(Widget());
  if (!t) return;
  const TGridOptions o = Options();
  // With goEditing, a double click, the edit key or any typed key starts an edit; without it, no
  // edits.
  t->setEditTriggers(o.Contains(goEditing) ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                 QAbstractItemView::AnyKeyPressed
                                           : QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(o.Contains(goRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  t->setShowGrid(o.Contains(goVertLine) || o.Contains(goHorzLine));
  // Tab moves from cell to cell only with goTabs; else it leaves the grid.
  t->setTabKeyNavigation(o.Contains(goTabs));
  const TScrollStyle s = ScrollBars();
  t->setHorizontalScrollBarPolicy((s == ssHorizontal || s == ssBoth) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  t->setVerticalScrollBarPolicy((s == ssVertical || s == ssBoth) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // Forces a full restyle, so ApplyCell re-applies each item's editable flag for the new options.
  viewRows_ = -1;
  ApplyShape();
}

void TStringGrid::ApplyColor() {
  // The cells' background comes from the palette's Base role.
  vcl::ShowColorRole(Widget(), QPalette::Base, Color());
}

void TStringGrid::ApplyFont() { TControl::ApplyFont(); }
