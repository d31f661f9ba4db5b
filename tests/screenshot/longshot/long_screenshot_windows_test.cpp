/*
 * Presses each progress-card key on fake global key grabs and checks, through two counters, that
 * it runs the expected one of the finish and cancel callbacks.
 */
#include "screenshot/longshot/long_screenshot_windows.h"

#include "foundation/clock.h"
#include "foundation/worker_pool.h"
#include "platform/fake/fake_global_hot_keys.h"
#include "platform/virtual_key_codes.h"
#include "screenshot/longshot/long_screenshot_progress_card.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// The progress card's keys come from grabs, as the user scrolls another window meanwhile.
TEST(LongScreenshotWindows, ReturnFinishesAndEscCancelsTheProgressCard) {
  struct Case {
    const char* name;
    quint32 key;
    int finishes, cancels;
  } cases[] = {
      {"Return", VirtualKeyCode::kReturn, 1, 0},
      {"keypad Enter", VirtualKeyCode::kKeypadEnter, 1, 0},
      {"Esc", VirtualKeyCode::kEscape, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerPool pool({.name = QStringLiteral("longshot-windows-test")});
    FakeGlobalHotKeys keys;
    // The presenter is given plain pointers to the pool and the keys, so both are declared first
    // and outlive it in each round. A fresh set per key keeps one case's card and grabs out of the
    // next.
    LongScreenshotWindows windows({.clock = &Clock::system(), .pool = &pool, .returnKey = &keys});
    int finishes = 0, cancels = 0;
    const DisplayInfo display{.id = 1,
                              .name = "screen",
                              .frame = QRectF(0, 0, 1280, 800),
                              .visibleFrame = QRectF(0, 0, 1280, 800),
                              .scale = 1,
                              .isPrimary = true};
    windows.showProgress(QRectF(200, 150, 500, 300), display,
                         {.finish = [&] { ++finishes; }, .cancel = [&] { ++cancels; }});
    ASSERT_TRUE(windows.card());
    EXPECT_TRUE(keys.press(c.key, 0));
    // Both counts are checked for each key, so a key that ran both callbacks fails too: Esc must
    // leave finishes at 0 and bring cancels to 1.
    EXPECT_EQ(finishes, c.finishes);
    EXPECT_EQ(cancels, c.cancels);
  }
}

} // namespace
} // namespace olvu
