// Test main for tests that create controls: offscreen Qt, a private
// XDG_RUNTIME_DIR, the application object, test hooks on and reset before
// every test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "vcl/forms.h"
#include "support/testhooks.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class ResetHooks : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { vcl::ResetTestHooks(); }
};

void PrepareEnvironment() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || !*platform) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static std::string runtime;
  char tmpl[] = "/tmp/relaytool-xdg-XXXXXX";
  if (const char* dir = mkdtemp(tmpl)) {
    runtime = dir;
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
}

// Qt keeps what it sets up at start (platform plugin, fonts, style) for the
// life of the process: LeakSanitizer ignores those allocations, and checks
// everything after, handlers that Qt's event loop runs included.
void StartQt(int& argc, char** argv) {
#ifdef __SANITIZE_ADDRESS__
  __lsan_disable();
#endif
  vcl::InitApplication(argc, argv);
#ifdef __SANITIZE_ADDRESS__
  __lsan_enable();
#endif
}

}  // namespace

int main(int argc, char** argv) {
  PrepareEnvironment();
  testing::InitGoogleTest(&argc, argv);
  StartQt(argc, argv);
  vcl::EnableTestMode();
  testing::UnitTest::GetInstance()->listeners().Append(new ResetHooks);
  const int rc = RUN_ALL_TESTS();
  if (const char* dir = std::getenv("XDG_RUNTIME_DIR")) {
    std::string d = dir;
    if (d.rfind("/tmp/relaytool-xdg-", 0) == 0) rmdir(d.c_str());
  }
  return rc;
}
