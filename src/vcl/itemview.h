#pragma once
// Private to src/vcl: an item view that tells assistive tools of a new
// current item only while it has the keyboard focus. Qt 6.4's list, table
// and tree views announce every change of the current item as the focus
// coming to it, even in a view on a page that does not show; the program
// sets the current rows of such views as it fills its pages. Later Qt
// versions ask for the focus first, as this does.
#include <QAbstractItemView>

namespace vcl {

template <class View>
class FocusedItemView : public View {
 public:
  using View::View;

 protected:
  // The view's own handling calls the item view's and announces the item;
  // without the focus only the item view's runs (none of these views adds
  // more to it here).
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    if (this->hasFocus())
      View::currentChanged(current, previous);
    else
      QAbstractItemView::currentChanged(current, previous);
  }
};

}  // namespace vcl
