/*
 * Tests when a search is run, using a manual clock and a callback that only records. Each run
 * becomes a "mode:query:reset" string in runs, so a test moves the clock and then reads what ran.
 * Clipboard and file queries wait until one second has passed since the last schedule call, while
 * application queries run inside the call itself.
 */
#include "quickpaste/panel/quick_paste_search_activity.h"

#include "foundation/manual_clock.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using Mode = QuickPasteSearchMode;

class SearchActivityTest : public testing::Test {
protected:
  ManualClock clock;
  QStringList runs;
  // Declared after clock and runs because it is built on the first and its callback writes to the
  // second; members are destroyed in reverse order.
  QuickPasteSearchActivity activity{
      clock, [this](Mode mode, const QString& query, bool reset) {
        runs << QStringLiteral("%1:%2:%3").arg(int(mode)).arg(query).arg(reset ? "reset" : "keep");
      }};
};

TEST_F(SearchActivityTest, ABurstOfTypingRunsOneClipboardSearchASecondAfterTheLastKey) {
  // Keys fall at 0, 300 and 600 ms and the loop ends at 900. The next two steps reach 1599 and
  // 1600 ms, one second after the last key.
  for (const char* q : {"a", "ab", "abc"}) {
    activity.schedule(q, Mode::Clipboard, 0);
    clock.advance(300ms);
  }
  EXPECT_TRUE(runs.isEmpty());
  EXPECT_TRUE(activity.isDebouncePending("abc"));
  clock.advance(699ms);
  EXPECT_TRUE(runs.isEmpty());
  clock.advance(1ms);
  EXPECT_EQ(runs, QStringList{"0:abc:reset"});
  EXPECT_FALSE(activity.isDebouncePending("abc"));
}

TEST_F(SearchActivityTest, ApplicationSearchesRunAtOnce) {
  activity.schedule("te", Mode::Application, 0);
  activity.schedule("ter", Mode::Application, 0);
  EXPECT_EQ(runs, (QStringList{"2:te:keep", "2:ter:keep"}));
  EXPECT_FALSE(activity.isDebouncePending("term"));
  EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST_F(SearchActivityTest, FileSearchesSizeTheirLoadingRowsAndSwitchAtOnce) {
  struct Case {
    int shown, rows;
  };
  // The row count is the number of shown results held between 1 and 5: 8 gives 5, 0 gives 1, 3
  // stays 3.
  for (const Case c : {Case{8, 5}, Case{0, 1}, Case{3, 3}}) {
    activity.schedule("notes", Mode::File, c.shown);
    EXPECT_EQ(activity.loadingRowCount(), c.rows);
  }
  EXPECT_TRUE(activity.isFileSearchPending());
  EXPECT_FALSE(activity.isFileSearchLoading("notes", false)) << "still waiting for the pause";
  clock.advance(1s);
  // Three schedule calls left a single run, since each restarts the pause.
  EXPECT_EQ(runs, QStringList{"1:notes:keep"});
  EXPECT_TRUE(activity.isFileSearchLoading("notes", false));
  // Until this call a finished pause counts as loading even when the flag passed in is false;
  // afterwards that flag decides.
  activity.fileSearchStarted();
  EXPECT_TRUE(activity.isFileSearchLoading("notes", true));
  EXPECT_FALSE(activity.isFileSearchLoading("notes", false));

  runs.clear();
  activity.switchFileSearchKind("notes 2");
  EXPECT_EQ(runs, QStringList{"1:notes 2:keep"});
  runs.clear();
  activity.switchFileSearchKind("");
  EXPECT_TRUE(runs.isEmpty());
}

TEST_F(SearchActivityTest, CancellingLeavesTheQueryUncommittedAndResetClearsAll) {
  activity.schedule("x", Mode::Clipboard, 0);
  activity.cancelPending();
  clock.advance(2s);
  EXPECT_TRUE(runs.isEmpty());
  // A cancelled query still counts as pending because it was never run.
  EXPECT_TRUE(activity.isDebouncePending("x"));
  activity.schedule("y", Mode::File, 9);
  activity.reset();
  EXPECT_EQ(activity.loadingRowCount(), 1);
  EXPECT_FALSE(activity.isFileSearchPending());
  EXPECT_EQ(clock.activeTimerCount(), 0);
}

} // namespace
} // namespace olvu
