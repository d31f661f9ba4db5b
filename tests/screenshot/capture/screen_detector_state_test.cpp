/*
 * Checks the time rules behind screen detection: how long a display list and a permission answer
 * are reused, when a denial is overruled, and when a still capture may start. Each call is handed
 * its time as an offset from one fixed moment, so no test has to wait.
 */
#include "screenshot/capture/screen_detector_state.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

const QDateTime t0(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);

QDateTime at(qint64 ms) {
  return t0.addMSecs(ms);
}

TEST(ScreenDetectorState, DisplayCacheLastsUnderFiveSecondsAndNeverHoldsAnEmptyList) {
  const QList<DisplayInfo> two = {{.id = 1}, {.id = 2}};
  struct Row {
    QList<DisplayInfo> stored;
    qint64 askedAfterMs;
    bool hit;
  };
  // 4999 ms is still a hit and 5000 is not, so the limit itself is outside. An empty list is a
  // miss even after 10 ms.
  const Row rows[] = {
      {two, 0, true}, {two, 4900, true}, {two, 4999, true}, {two, 5000, false}, {{}, 10, false}};
  for (const Row& row : rows) {
    ScreenDetectorState state;
    state.storeDisplays(row.stored, at(0));
    EXPECT_EQ(state.cachedDisplays(at(row.askedAfterMs)).has_value(), row.hit) << row.askedAfterMs;
  }
  ScreenDetectorState invalidated;
  invalidated.storeDisplays(two, at(0));
  invalidated.invalidateCache();
  EXPECT_FALSE(invalidated.cachedDisplays(at(1)));
}

TEST(ScreenDetectorState, PermissionAnswersAreReusedForUnderOneSecond) {
  ScreenDetectorState state;
  EXPECT_FALSE(state.cachedPermission(at(0)));
  EXPECT_TRUE(state.decidePermission(true, at(0)));
  EXPECT_EQ(state.cachedPermission(at(500)), true);
  // At exactly 1000 ms the answer is already too old.
  EXPECT_FALSE(state.cachedPermission(at(1000)));
}

TEST(ScreenDetectorState, ADenialWithinFiveSecondsOfAVerifiedAccessStillCountsAsGranted) {
  struct Row {
    qint64 deniedAfterMs;
    bool granted;
  };
  // Here the limit is inside: 5000 ms after the listing a denial still reads as granted, at 5100
  // it does not.
  for (const Row& row : {Row{5000, true}, Row{5100, false}, Row{100, true}}) {
    ScreenDetectorState state;
    state.storeDisplays({{.id = 1}}, at(0)); // a listing proves access
    EXPECT_EQ(state.decidePermission(false, at(row.deniedAfterMs)), row.granted);
    EXPECT_EQ(state.lastVerifiedPermissionAccess(), at(0)); // a grace does not verify
    EXPECT_EQ(state.cachedPermission(at(row.deniedAfterMs)), row.granted);
  }
  // Without an earlier verified access there is nothing to fall back on, so the denial stands.
  ScreenDetectorState never;
  EXPECT_FALSE(never.decidePermission(false, at(0)));
}

TEST(StillCaptureGuard, OneAtATimeAndALateEndNeverFreesItsSuccessor) {
  StillCaptureGuard guard;
  const std::optional<quint64> first = guard.begin(at(0));
  ASSERT_TRUE(first);
  EXPECT_FALSE(guard.begin(at(11900)));                         // busy: "截图进行中"
  const std::optional<quint64> second = guard.begin(at(12000)); // the first was abandoned
  ASSERT_TRUE(second);
  // This names the first capture's ticket, which the guard has replaced, so the second capture
  // keeps it busy.
  guard.end(*first); // the abandoned capture finishes late
  EXPECT_TRUE(guard.isCapturing());
  EXPECT_FALSE(guard.begin(at(12500)));
  guard.end(*second);
  EXPECT_FALSE(guard.isCapturing());
  EXPECT_TRUE(guard.begin(at(12600)));
}

} // namespace
} // namespace olvu
