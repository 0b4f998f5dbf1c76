// The window's wiring: every page operation and list of the page tables has
// a page that registers it, and no button the user can press is dead.
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "app/pagerequest.h"
#include "opening_fixture.h"
#include "vcl/stdctrls.h"
#include "support/testhooks.h"

namespace opening_test {
namespace {

TEST_F(OpeningWindow, EveryPageOperationHasARegisteredHandler) {
  const std::vector<PageOp> ops = PageTableOperations();
  ASSERT_FALSE(ops.empty());
  for (PageOp op : ops)
    EXPECT_TRUE(form_->FindPageHandler(op) != nullptr)
        << "operation " << static_cast<int>(op) << ": no page registers it with SetPageHandler";
  const std::vector<PageList> lists = PageTableLists();
  ASSERT_FALSE(lists.empty());
  for (PageList list : lists) {
    const TListBox* box = form_->FindPageList(list);
    EXPECT_TRUE(box != nullptr) << "list " << static_cast<int>(list) << ": no page registers it with SetPageList";
    // The list is a control of the window's pages, not a stray one.
    if (box) {
      EXPECT_EQ(form_->Find<TListBox>(box->Name()), box) << box->Name();
    }
  }
}

TEST_F(OpeningWindow, PasswordChangeButtonOpensItsDialog) {
  HeldCase([&] {
    term_.AddVariant(3, "VT23-M5");
    OpenAddress(3);
    auto* button = form_->Find<TButton>("New_parol");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption(), "Изменение пароля");
    ASSERT_TRUE(button->Visible());
    ASSERT_TRUE(button->Enabled());
    vcl::ResetTestHooks();
    vcl::SetModalResponder([](TForm&) -> TModalResult { return mrCancel; });
    button->Click();
    const auto forms = vcl::ModalForms();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].FormName, "Form9");
  });
}

// The oscillogram list button stays disabled as long as it runs nothing.
TEST_F(OpeningWindow, OscillogramListButtonIsEnabledOnlyWithItsHandler) {
  HeldCase([&] {
    for (const char* model : {"VT23-M5", "VT23-FR5", "VT23-MN5"}) {
      SCOPED_TRACE(model);
      term_.AddVariant(3, model);
      OpenAddress(3);
      auto* button = form_->Find<TButton>("OscButton");
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->Enabled(), static_cast<bool>(button->OnClick));
    }
  });
}

// Darkest grey level (min of r, g, b) inside a control's rectangle of a shot.
int DarkestIn(TBitmap& shot, const TControl* c) {
  int darkest = 255;
  for (int y = c->Top(); y < c->Top() + c->Height() && y < shot.Height(); ++y)
    for (int x = c->Left(); x < c->Left() + c->Width() && x < shot.Width(); ++x) {
      const TColor p = shot.Canvas()->Pixels(x, y);
      darkest = std::min({darkest, int(GetRValue(p)), int(GetGValue(p)), int(GetBValue(p))});
    }
  return darkest;
}

// At start "Обновить" and "Автообновление" are disabled and look it, beside
// the enabled delay-mode button.
TEST_F(OpeningWindow, TopPanelAtStartShowsDisabledButtonsGreyed) {
  form_->Show();
  vcl::ProcessEventsFor(50);
  ASSERT_FALSE(form_->SpeedButton11->Enabled());
  ASSERT_FALSE(form_->Auto->Enabled());
  ASSERT_TRUE(form_->Zattr->Enabled());
  const fs::path dir = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "pages";
  fs::create_directories(dir);
  ASSERT_TRUE(vcl::GrabToPng(form_->Panel1, (dir / "top-panel-start.png").string()));
  auto shot = vcl::Grab(form_->Panel1);
  const int enabled = DarkestIn(*shot, form_->Zattr);
  EXPECT_LT(enabled, 80);
  for (const TControl* c : {static_cast<TControl*>(form_->SpeedButton11), static_cast<TControl*>(form_->Auto)}) {
    SCOPED_TRACE(c->Name());
    EXPECT_GT(DarkestIn(*shot, c), enabled + 40);
  }
}

// The settings.ini shipped for a first start (scripts/run copies it) is read
// without "File Error" and holds the port defaults and an empty phone book.
TEST_F(OpeningWindow, ShippedSettingsFileStartsWithoutAnError) {
  const fs::path shipped = fs::path(RELAYTOOL_SOURCE_DIR) / "share" / "settings.ini";
  std::ifstream in(shipped, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  // CRLF line ends only.
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "byte " << i;
    }
  form_.reset();
  CloseComPort(nullptr);
  vcl::ResetTestHooks();
  vcl::SetModalResponder(window_test::AnswerOk);
  fs::copy_file(shipped, "settings.ini", fs::copy_options::overwrite_existing);
  OpenWindow();
  for (const String& m : Messages()) EXPECT_NE(m, "File Error");
  EXPECT_EQ(PortSettings.PortNumber, 1);
  EXPECT_EQ(PortSettings.BaudRate, 19200u);
  EXPECT_EQ(PortSettings.DataBits, 8);
  EXPECT_EQ(PortSettings.StopBits, 1);
  EXPECT_EQ(PortSettings.ParityCode, 1);  // "ODD": even parity on the line
  EXPECT_EQ(form_->NumAdrT->Text(), "1");
  EXPECT_EQ(form_->DelayMode, 0);
  EXPECT_EQ(form_->Zattr->Caption(), "Обычный режим");
  for (int row = 1; row <= 10; ++row) EXPECT_EQ(form_->TTelefonsNumber->Cells(1, row), "");
  // The port dialog finds nothing wrong either.
  vcl::ResetTestHooks();
  vcl::SetModalResponder([](TForm&) -> TModalResult { return mrCancel; });
  form_->N3Click(nullptr);
  for (const String& m : Messages()) EXPECT_NE(m, "File Error");
}

// CPU time of the calling thread, in ms.
double ThreadCpuMs() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The window shown with nothing to do costs next to nothing: a paint that
// schedules the next one would keep the GUI thread busy all the time.
TEST_F(OpeningWindow, IdleWindowUsesAlmostNoCpu) {
  form_->Show();
  vcl::ProcessEventsFor(300);  // first paints
  const double before = ThreadCpuMs();
  vcl::ProcessEventsFor(2000);
  EXPECT_LT(ThreadCpuMs() - before, 200.0);
}

}  // namespace
}  // namespace opening_test

namespace opening_test {
namespace {

// A message box the code gives no caption shows the program's title, as the
// main window does.
TEST_F(OpeningWindow, MessageBoxWithoutACaptionShowsTheProgramsTitle) {
  TForm1& f = *form_;
  CloseComPort(nullptr);
  f.SearchDev->Click();
  const auto boxes = vcl::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "COM not open");
  EXPECT_EQ(boxes[0].Caption, f.Caption());
  EXPECT_EQ(boxes[0].Caption.rfind("Orvel Config v", 0), 0u);
}

}  // namespace
}  // namespace opening_test
