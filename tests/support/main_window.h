#pragma once
// The main window, headless, in a fresh current directory of its own. A test
// fixture derived from MainWindowTest writes its settings.ini, answers the
// modal forms and opens the window; the window, the port, the test hooks and
// the directory are put back after each test.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/mainform.h"
#include "link/activity.h"
#include "link/comport.h"
#include "vcl/extctrls.h"
#include "vcl/graphics.h"
#include "support/testhooks.h"

namespace window_test {

namespace fs = std::filesystem;

// The settings section of the port: COM7 mapped to `device`, or with no
// device a port that exists nowhere, so that start-up opens nothing.
inline std::string PortSettings(const std::string& device = "") {
  const std::string line = "BaudRate=19200\r\nStopBits=1\r\nDataBits=8\r\nParity=No\r\n";
  if (device.empty()) return "[p]\r\nPort=99\r\n" + line;
  return "[ports]\r\n7=" + device + "\r\n[p]\r\nPort=7\r\n" + line;
}

// The texts of the message boxes shown so far.
inline std::vector<String> Messages() {
  std::vector<String> texts;
  for (const auto& m : vcl::MessageBoxes()) texts.push_back(m.Text);
  return texts;
}

// The bitmap shows the resource picture of that name, pixel for pixel.
inline bool ShowsResource(TBitmap* glyph, const char* name) {
  TBitmap ref;
  ref.LoadFromResourceName(name);
  if (glyph->Width() != ref.Width() || glyph->Height() != ref.Height()) return false;
  for (int y = 0; y < ref.Height(); ++y)
    for (int x = 0; x < ref.Width(); ++x)
      if (glyph->Canvas()->Pixels(x, y) != ref.Canvas()->Pixels(x, y)) return false;
  return true;
}

#ifdef RELAYTOOL_ARTIFACTS_DIR
// The control as build/artifacts/pages/<name>.png, for a person to look at.
inline void SavePagePicture(TControl* c, const std::string& name) {
  const fs::path dir = fs::path(RELAYTOOL_ARTIFACTS_DIR) / "pages";
  fs::create_directories(dir);
  EXPECT_TRUE(vcl::GrabToPng(c, (dir / (name + ".png")).string())) << name;
}
#endif

// Answers every modal form with OK, except the wait dialog: it runs its own
// loop and closes once the worker thread is idle, as it does for the user.
inline TModalResult AnswerOk(TForm& f) { return f.Name() == "Form11" ? mrNone : mrOk; }

class MainWindowTest : public ::testing::Test {
 protected:
  // Derived fixtures call this first, through ASSERT_NO_FATAL_FAILURE.
  void SetUp() override {
    old_ = fs::current_path();
    std::string tmpl = (fs::temp_directory_path() / "relaytool-window-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    fs::current_path(dir_);
    vcl::ResetTestHooks();
  }
  void TearDown() override {
    form_.reset();
    CloseComPort(nullptr);
    vcl::ResetTestHooks();
    fs::current_path(old_);
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  static void WriteSettings(const std::string& ini) {
    std::ofstream out("settings.ini", std::ios::binary);
    out << ini;
    out.close();
    EXPECT_TRUE(out) << "settings.ini not written in " << fs::current_path() << ": " << std::strerror(errno);
  }
  // The window as start-up leaves it, and (unless a fixture clears
  // buildFamilies_) the pages of every terminal family built, as after each
  // had been opened once.
  TForm1* OpenWindow() {
    form_.reset(new TForm1(nullptr));
    if (buildFamilies_) BuildEveryFamily();
    return form_.get();
  }
  void BuildEveryFamily() {
    for (int type = 0; type <= 12; ++type) form_->BuildFamily(type);
  }
  // Until the worker thread and the completion timers are done and stay so
  // for `quietMs` of events with no exchange on the link: a step that a
  // completion or a slow event loop starts late is waited for too.
  bool WaitUntilIdle(int timeoutMs, int quietMs) {
    TForm1* f = form_.get();
    const auto idle = [f] { return !f->ThreadBusy && !f->Timer7->Enabled() && !f->Timer8->Enabled(); };
    const uint64_t end = LinkClockMs() + static_cast<uint64_t>(timeoutMs);
    for (;;) {
      const uint64_t now = LinkClockMs();
      if (!vcl::RunUntil(idle, now < end ? static_cast<int>(end - now) : 0)) return false;
      const uint64_t activity = LastLinkActivityMs();
      vcl::ProcessEventsFor(quietMs);
      if (idle() && LastLinkActivityMs() == activity) return true;
      if (LinkClockMs() >= end) return false;
    }
  }

  fs::path old_, dir_;
  std::unique_ptr<TForm1> form_;
  bool buildFamilies_ = true;
};

}  // namespace window_test
