#pragma once
// Private to src/vcl: an item view that tells assistive tools of a new
// current item only while it has the keyboard focus. Qt 6.4's list, table
// and tree views announce every change of the current item as the focus
// coming to it, even in a view on a page that does not show; the program
// sets the current rows of such views as it fills its pages. Later Qt
// versions ask for the focus first, as this does.
// Tabbed into, it tells them of its current item after itself: Qt tells of
// the view alone, and the item is where the user is. A view that holds
// nothing (a grid of blank cells) is told of alone: its blank current cell
// is no place the user is. With the focus and no current item (nothing in it
// yet), the view shows the style's focus frame around what it shows. A view
// that opens its current row on Return says so in OpenCurrentRow.
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace vcl {

// The style's focus frame around all that a view shows, in the view's paint
// event: how a view shows the focus where no item of its own shows it.
inline void DrawViewFocusFrame(QAbstractScrollArea* view) {
  QPainter p(view->viewport());
  QStyleOptionFocusRect o;
  o.initFrom(view);
  o.rect = view->viewport()->rect();
  o.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
  o.backgroundColor = view->palette().color(QPalette::Base);
  view->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, view);
}

template <class View>
class FocusedItemView : public View {
 public:
  using View::View;

  // Nothing in it for the user: no rows, or (a grid) blank cells only.
  virtual bool HoldsNothing() const { return this->model()->rowCount(this->rootIndex()) == 0; }

 protected:
  // Return or Enter on the current row: what a double click on it does.
  // False where Return means nothing to the view.
  virtual bool OpenCurrentRow() { return false; }

  // The view's own handling calls the item view's and announces the item;
  // without the focus only the item view's runs (none of these views adds
  // more to it here).
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    if (this->hasFocus() && !HoldsNothing())
      View::currentChanged(current, previous);
    else
      QAbstractItemView::currentChanged(current, previous);
    // The frame of an empty view comes or goes.
    this->viewport()->update();
  }
  void focusInEvent(QFocusEvent* e) override {
    View::focusInEvent(e);
    if (e->reason() == Qt::PopupFocusReason || !QAccessible::isActive()) return;
    // Qt tells of the view once this returns.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (!this->hasFocus() || !this->currentIndex().isValid() || HoldsNothing()) return;
          QAccessibleInterface* view = QAccessible::queryAccessibleInterface(this);
          QAccessibleInterface* item = view ? view->focusChild() : nullptr;
          const int at = item ? view->indexOfChild(item) : -1;
          if (at < 0) return;
          QAccessibleEvent event(this, QAccessible::Focus);
          event.setChild(at);
          QAccessible::updateAccessibility(&event);
        },
        Qt::QueuedConnection);
  }
  void keyPressEvent(QKeyEvent* e) override {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // An open cell editor takes Return itself.
    if (enter && this->state() != QAbstractItemView::EditingState && this->currentIndex().isValid() &&
        OpenCurrentRow())
      return;
    View::keyPressEvent(e);
  }
  void paintEvent(QPaintEvent* e) override {
    View::paintEvent(e);
    if (this->hasFocus() && !this->currentIndex().isValid()) DrawViewFocusFrame(this);
  }
};

}  // namespace vcl
