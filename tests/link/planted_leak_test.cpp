// A leak planted in a timer handler run from Qt's event loop. Only run on
// purpose (RELAYTOOL_PLANT_LEAK=1): scripts/test checks that LeakSanitizer
// reports it, i.e. that what is left out for Qt and fontconfig hides no leak
// of project code called from them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "vcl/extctrls.h"
#include "support/testhooks.h"

namespace {

constexpr size_t kPlantedBytes = 4000;

// The only pointer to the block dies with this frame.
[[gnu::noinline]] void PlantLeak() {
  char* block = new char[kPlantedBytes];
  std::memset(block, 0x5A, kPlantedBytes);
  asm volatile("" : : "r"(block) : "memory");
}

TEST(LeakCheck, PlantedLeakInATimerHandler) {
  if (!std::getenv("RELAYTOOL_PLANT_LEAK")) GTEST_SKIP() << "run by scripts/test under LeakSanitizer";
  TTimer timer(nullptr);
  bool fired = false;
  timer.OnTimer = [&](TObject*) {
    timer.SetEnabled(false);
    PlantLeak();
    fired = true;
  };
  timer.SetInterval(1);
  timer.SetEnabled(true);
  EXPECT_TRUE(vcl::RunUntil([&] { return fired; }, 30000));
}

}  // namespace
