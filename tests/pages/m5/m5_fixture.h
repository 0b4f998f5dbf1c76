#pragma once
// The main window with every page, no terminal port: the M5 pages driven
// through their controls by name.
#include <gtest/gtest.h>

#include "app/mainform.h"
#include "pages/m5/m5page.h"
#include "support/page_window.h"
#include "vcl/stdctrls.h"

namespace m5_test {

class M5Window : public window_test::PageWindowTest<TM5Page> {
 protected:
  template <class T>
  T* Get(const String& name) {
    T* c = form_->Find<T>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // A control another page builds: found, or made here by that name.
  template <class T>
  T* Ensure(const String& name, TWinControl* parent) {
    if (T* c = form_->Find<T>(name)) return c;
    T* c = new T(form_.get());
    c->SetName(name);
    c->SetParent(parent);
    return c;
  }

};

}  // namespace m5_test
