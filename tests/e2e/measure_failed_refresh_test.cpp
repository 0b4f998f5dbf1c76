// A terminal that stops answering, refreshed again and again on the
// measurement page of the shown window: each refresh ends in "Терминал не
// отвечает" and leaves no memory behind.
#include <malloc.h>

#include "opening_fixture.h"
#include "support/testhooks.h"

namespace opening_test {
namespace {

using window_test::Messages;

class FailedRefresh : public OpeningWindow {};

size_t HeapInUse() { return mallinfo2().uordblks; }

TEST_F(FailedRefresh, MemoryStaysFlatOverAThousandFailedRefreshes) {
  HeldCase([&] {
    term_.AddVariant(3, "VT23-M5");
    OpenAddress(3);
    TForm1& f = *form_;
    f.Show();  // drawn as the user sees it
    Exchange([&] {
      f.PageControl1->SelectPageByUser(1);
      Settle();
    });
    term_.InjectFault({.kind = sim::Fault::Silence, .count = 1 << 30});
    const auto settle = [&] { return WaitUntilIdle(60000, 10); };
    // "Обновить", then "Автообновление": the full read fails and the page is
    // drawn again; the poll reports the failure (a tick of the page's own
    // timer may report it once more).
    const auto refresh = [&](int i) {
      vcl::ResetTestHooks();
      vcl::SetModalResponder(window_test::AnswerOk);
      f.SpeedButton11->Click();
      ASSERT_TRUE(settle()) << i;
      if (f.AutoUpdate == 0) f.Auto->Click();
      f.Timer1->Fire();
      ASSERT_TRUE(settle()) << i;
      const std::vector<String> shown = Messages();
      ASSERT_FALSE(shown.empty()) << i;
      for (const String& m : shown) ASSERT_EQ(m, "Терминал не отвечает") << i;
    };
    for (int i = 0; i < 100; ++i) ASSERT_NO_FATAL_FAILURE(refresh(i));
    const size_t before = HeapInUse();
    for (int i = 100; i < 1000; ++i) ASSERT_NO_FATAL_FAILURE(refresh(i));
    const size_t after = HeapInUse();
    // A refresh that kept what it drew held about 25 kB.
    EXPECT_LT(after, before + 256 * 1024) << "grew by " << (after - before) << " bytes over 900 refreshes";
  });
}

}  // namespace
}  // namespace opening_test
