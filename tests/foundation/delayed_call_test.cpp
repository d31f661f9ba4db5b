/*
 * Checks that a delayed call runs once when its time comes, and not at all after a cancel or once
 * its receiver is gone. The handle stays usable in each case and tells whether the call is still
 * pending.
 */
#include "foundation/delayed_call.h"

#include "foundation/manual_clock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace olvu {
namespace {

TEST(DelayedCallTest, RunsOnceAfterTheDelay) {
  ManualClock clock;
  QObject receiver;
  int runs = 0;
  DelayedCall::Handle handle = DelayedCall::schedule(clock, &receiver, 50ms, [&] { ++runs; });
  clock.advance(49ms);
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(handle.isPending());
  clock.advance(100ms);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(handle.isPending());
  // No event loop runs here, so deferred deletions are delivered by hand; after that the receiver
  // must have no helper child left.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(receiver.children().isEmpty());
}

TEST(DelayedCallTest, CancelledCallNeverRuns) {
  ManualClock clock;
  QObject receiver;
  int runs = 0;
  DelayedCall::Handle handle = DelayedCall::schedule(clock, &receiver, 50ms, [&] { ++runs; });
  handle.cancel();
  handle.cancel(); // harmless twice
  clock.advance(100ms);
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(handle.isPending());
}

TEST(DelayedCallTest, DroppedWhenReceiverIsGone) {
  ManualClock clock;
  auto receiver = std::make_unique<QObject>();
  int runs = 0;
  DelayedCall::Handle handle = DelayedCall::schedule(clock, receiver.get(), 50ms, [&] { ++runs; });
  receiver.reset();
  EXPECT_FALSE(handle.isPending());
  EXPECT_EQ(clock.activeTimerCount(), 0);
  clock.advance(100ms);
  EXPECT_EQ(runs, 0);
  // Cancelling after the receiver has gone must do nothing.
  handle.cancel();
}

} // namespace
} // namespace olvu
