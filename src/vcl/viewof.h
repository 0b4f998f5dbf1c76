#pragma once
// Private to src/vcl: a view that hands its own Qt events to its control, so
// a control needs no event filter object of its own.
#include <QEvent>
#include <utility>

#include "vcl/qtbridge.h"

class TControl;

namespace vcl {

class RoutedView {
 public:
  explicit RoutedView(TControl* c) : control_(c) {}
  RoutedView(const RoutedView&) = delete;
  RoutedView& operator=(const RoutedView&) = delete;
  // The view is going: the control lets go of it.
  virtual ~RoutedView();

 protected:
  // True when the control ate the event.
  bool Route(QObject* self, QEvent* e);

 private:
  TControl* control_;
};

// W with its events routed to the control, made where vcl::ViewBirthplace
// says: W's constructor takes the rest of the arguments, then that parent.
template <class W>
class ViewOf : public W, public RoutedView {
 public:
  template <class... Args>
  explicit ViewOf(TControl* c, Args&&... args) : W(std::forward<Args>(args)..., ViewBirthplace()), RoutedView(c) {}

 protected:
  bool event(QEvent* e) override { return Route(this, e) || W::event(e); }
};

}  // namespace vcl
