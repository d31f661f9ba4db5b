/*
 * Checks when a rescan of the installed applications may start, using a hand-driven clock and
 * scans that end only when the test ends them. A started scan parks its completion callback in a
 * queue; finishing it calls that callback with records, which are then published. Ordinary
 * refreshes are held back by time unless forced, while searches without results have a separate
 * limit per query.
 */
#include "search/installed_applications_refresh.h"

#include "foundation/manual_clock.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// Scans finish when the test says so.
struct RefreshFixture : ::testing::Test {
  void finishScan(int count = 1) {
    ASSERT_FALSE(pending.empty());
    QList<InstalledApplicationRecord> records(count);
    auto done = pending.takeFirst();
    done(records);
  }
  ManualClock clock;
  QList<std::function<void(QList<InstalledApplicationRecord>)>> pending;
  int scans = 0;
  // Minus one stands for nothing published yet, because publishing an empty list gives 0.
  qsizetype published = -1;
  // Declared last, so the clock, queue and counters its callbacks use are built before it and
  // destroyed after it.
  InstalledApplicationsRefresh refresh{
      clock,
      [this](auto done) {
        ++scans;
        pending << done;
      },
      [this](const QList<InstalledApplicationRecord>& records) { published = records.size(); }};
};

TEST_F(RefreshFixture, ThrottledWithinTheHourUnlessEmptyOrForced) {
  refresh.refresh(false);
  refresh.refresh(false); // already scanning
  EXPECT_EQ(scans, 1);
  finishScan(3);
  EXPECT_EQ(published, 3);
  EXPECT_EQ(refresh.refreshTick(), 1);
  clock.advance(std::chrono::minutes(59));
  refresh.refresh(false);
  EXPECT_EQ(scans, 1);
  refresh.refresh(true);
  EXPECT_EQ(scans, 2);
  finishScan(0);
  refresh.refresh(false); // an empty list is never held back
  EXPECT_EQ(scans, 3);
  finishScan(2);
  clock.advance(std::chrono::minutes(60));
  refresh.refresh(false);
  EXPECT_EQ(scans, 4);
}

TEST_F(RefreshFixture, EmptyInlineSearchForcesOneScanPerQueryEvery30Seconds) {
  refresh.refresh(false);
  finishScan(5);
  const auto empty = [](const QString&) { return true; };
  struct Step {
    int advanceSeconds;
    QString query;
    bool resultsEmpty;
    int expectedScans;
  } steps[] = {
      {0, "fïrefox", true, 2},  {1, " FIREFOX ", true, 2}, {1, "chrome", true, 3},
      {0, "zed", false, 3},     {0, "  ", true, 3},        {29, "firefox", true, 4},
      {10, "firefox", true, 4}, {31, "Firefox", true, 5},
  };
  // The first firefox scan is at second 0, and at second 1 the trimmed, folded spelling counts as
  // the same query. At second 31 it may scan again, at 41 only 10 seconds have passed, and at 72
  // the limit is over.
  for (const Step& step : steps) {
    clock.advance(std::chrono::seconds(step.advanceSeconds));
    refresh.refreshForEmptyInlineSearch(step.query,
                                        [&step](const QString&) { return step.resultsEmpty; });
    EXPECT_EQ(scans, step.expectedScans) << step.query.toStdString();
    while (!pending.empty())
      finishScan(5);
  }
  // While a scan runs nothing more starts.
  refresh.refresh(true);
  refresh.refreshForEmptyInlineSearch(QStringLiteral("new"), empty);
  EXPECT_EQ(pending.size(), 1);
}

} // namespace
} // namespace olvu
