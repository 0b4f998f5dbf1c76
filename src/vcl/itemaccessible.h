// An item of a view (a tree row, a grid cell) as an assistive tool reads it:
// a leaf of the view's interface, with no object of its own.
#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace vcl {

template <class View>
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  explicit ItemAccessible(View* view) : view_(view) {}

  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  void setText(QAccessible::Text, const QString&) override {}

 protected:
  QPointer<View> view_;
};

}  // namespace vcl
