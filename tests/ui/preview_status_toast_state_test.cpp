/*
 * Steps a toast through its messages on a manual clock.
 */
#include "ui/preview_status_toast_state.h"

#include "foundation/manual_clock.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

TEST(PreviewStatusToastState, TheLatestShowOwnsTheHide) {
  ManualClock clock;
  PreviewStatusToastState toast(clock);
  toast.show("已复制", false, 2s);
  clock.advance(1s);
  toast.show("保存失败", true, 2s);
  // Now at 2500ms, past the first message's hide time of 2000ms; the second stays until 3000ms.
  clock.advance(1500ms);
  EXPECT_TRUE(toast.isVisible());
  EXPECT_EQ(toast.message(), "保存失败");
  EXPECT_TRUE(toast.isError());
  clock.advance(500ms);
  EXPECT_FALSE(toast.isVisible());
  EXPECT_TRUE(toast.animatesHide());
  EXPECT_TRUE(toast.message().isEmpty());
  EXPECT_FALSE(toast.isError());

  toast.show("x", false, 2s);
  toast.reset(false);
  EXPECT_FALSE(toast.isVisible());
  EXPECT_FALSE(toast.animatesHide());
  // A timer left running after a reset could hide a later message.
  EXPECT_EQ(clock.activeTimerCount(), 0);
}

} // namespace
} // namespace olvu
