#pragma once
// The main window with every page and no terminal port, modal forms answered
// with OK: one page driven through its controls by name.
#include <gtest/gtest.h>

#include "support/main_window.h"
#include "wiring.h"

namespace window_test {

template <class Page>
class PageWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
    WriteSettings(PortSettings());
    vcl::SetModalResponder([](TForm&) -> TModalResult { return mrOk; });
    RegisterAllPages();
    OpenWindow();
    page_ = form_->Page<Page>();
    ASSERT_NE(page_, nullptr);
  }

  Page* page_ = nullptr;
};

}  // namespace window_test
