/*
 * Checks the geometry, press handling and scroll reporting of the card grid separately, without
 * building a grid widget. Layout tests compare cell rectangles with worked positions and a layout
 * grown in place with one built whole. Press tests feed pointer positions to a tracker and add up
 * the scrolling it asks for. The reporter test needs the event loop to turn before its callbacks
 * can be checked.
 */
#include "quickpaste/cards/quick_paste_card_grid_layout.h"
#include "quickpaste/cards/quick_paste_card_grid_press_tracker.h"
#include "quickpaste/cards/quick_paste_card_grid_scroll_reporter.h"

#include <QCoreApplication>
#include <QList>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using Mode = QuickPastePanelRowMode;
using Phase = QuickPasteCardGridPressTracker::Phase;
using Drag = QuickPasteCardDragActivationMode;

TEST(QuickPasteCardGridLayout, RowsFillColumnByColumn) {
  EXPECT_EQ(QuickPasteCardGridLayout::gridHeight(Mode::Single), 146);
  // Two rows of 146 with a spacing of 6 between them.
  EXPECT_EQ(QuickPasteCardGridLayout::gridHeight(Mode::Double), 298);
  const QuickPasteCardGridLayout one({166, 200, 200}, Mode::Single);
  EXPECT_EQ(one.cellRect(0), QRectF(0, 0, 166, 146));
  // The left edge is the first width plus the spacing, 166 + 6 = 172.
  EXPECT_EQ(one.cellRect(1), QRectF(172, 0, 200, 146));
  EXPECT_EQ(one.contentWidth(), 166 + 6 + 200 + 6 + 200);
  const QuickPasteCardGridLayout two({200, 200, 200, 200, 200}, Mode::Double);
  // Cell i stands in column i / 2 and row i % 2: cell 3 is in column 1, bottom row, at (206, 152).
  const QList<QPointF> origins = {{0, 0}, {0, 152}, {206, 0}, {206, 152}, {412, 0}};
  for (qsizetype i = 0; i < origins.size(); ++i)
    EXPECT_EQ(two.cellRect(i).topLeft(), origins.at(i)) << i;
  EXPECT_EQ(two.cellAt({210, 160}), 3);
  EXPECT_EQ(two.cellAt({203, 10}), std::nullopt) << "the spacing takes no hits";
  EXPECT_EQ(two.cellAt({420, 160}), std::nullopt) << "no fifth bottom cell";
  // Both edges fall in the second column (206 to 406), which holds cells 2 and 3; the pair's
  // second number is one past the last cell.
  EXPECT_EQ(two.cellsBetween(210, 300), std::make_pair(qsizetype(2), qsizetype(4)));
}

TEST(QuickPasteCardGridLayout, ReplacingTheTailEqualsBuildingTheWhole) {
  struct Case {
    const char* label;
    Mode mode;
    QList<double> before;
    qsizetype kept;
    QList<double> tail;
  };
  // The tail may join a column that is already begun. In the widening case the 166 cell gets a 200
  // cell below it, so the next column starts at 206 instead of 172.
  const QList<Case> cases = {
      {"a page after the first, one row", Mode::Single, {166, 200, 200}, 3, {200, 200}},
      {"second row of the last column filled", Mode::Double, {200, 200, 200}, 3, {200, 200}},
      {"a wider cell widens the column it joins", Mode::Double, {166}, 1, {200, 200}},
      {"the loading card replaced by a page", Mode::Double, {200, 200, 200, 200}, 3, {200, 200}},
      {"the loading card dropped", Mode::Single, {200, 200, 200}, 2, {}},
      {"from nothing", Mode::Double, {}, 0, {166, 200, 200}},
  };
  for (const Case& c : cases) {
    QuickPasteCardGridLayout grown(c.before, c.mode);
    grown.replaceFrom(c.kept, c.tail);
    const QList<double> whole = c.before.mid(0, c.kept) + c.tail;
    const QuickPasteCardGridLayout built(whole, c.mode);
    // Stops on a differing count, before the loop asks for cells that one layout may lack.
    ASSERT_EQ(grown.cellCount(), built.cellCount()) << c.label;
    for (qsizetype i = 0; i < whole.size(); ++i)
      EXPECT_EQ(grown.cellRect(i), built.cellRect(i)) << c.label << " cell " << i;
    EXPECT_EQ(grown.contentWidth(), built.contentWidth()) << c.label;
    // 1e6 lies beyond every width used here, so the range spans all cells.
    EXPECT_EQ(grown.cellsBetween(0, 1e6), built.cellsBetween(0, 1e6)) << c.label;
  }
}

TEST(QuickPasteCardGridPressTracker, ThresholdsDecideOnce) {
  struct Case {
    const char* label;
    // No value means that the card can't be dragged out, though it can still scroll the row.
    std::optional<Drag> mode;
    QList<QPointF> moves;
    Phase phase;
    double scrolled;
    // True once the press became a scroll or a drag-out, so its release must not count as a click;
    // false while undecided or ignored.
    bool swallowed;
  };
  const QList<Case> cases = {
      {"1.9 points sideways is still a click",
       Drag::VerticalAnyDirection,
       {{1.9, 0}},
       Phase::Undecided,
       0,
       false},
      {"2 points sideways scrolls",
       Drag::VerticalAnyDirection,
       {{2, 0}, {12, 1}},
       Phase::Scrolling,
       -12,
       true},
      {"vertical first, then sideways catches up",
       std::nullopt,
       {{0, 3}, {4, 3}, {10, 3}},
       Phase::Scrolling,
       -10,
       true},
      {"text card dragged down goes out",
       Drag::VerticalAnyDirection,
       {{1, 7}},
       Phase::DragOut,
       0,
       true},
      {"image card dragged down is no drag-out",
       Drag::UpwardOnly,
       {{0, 7}},
       Phase::Ignored,
       0,
       false},
      {"nor does it stop the row from scrolling",
       Drag::UpwardOnly,
       {{0, 7}, {20, 7}},
       Phase::Scrolling,
       -20,
       true},
      {"image card dragged up goes out", Drag::UpwardOnly, {{1, -7}}, Phase::DragOut, 0, true},
      {"locked card never goes out", std::nullopt, {{0, -30}}, Phase::Undecided, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QuickPasteCardGridPressTracker tracker;
    tracker.press({100, 50}, c.mode);
    double scrolled = 0;
    // Each move is an offset from the press point, not from the move before. The steps add up to
    // minus the last x: (2, 0) then (12, 1) gives -12, so the points spent reaching the threshold
    // are not lost.
    for (const QPointF& move : c.moves)
      scrolled += tracker.move(QPointF(100, 50) + move).scrollBy;
    EXPECT_EQ(tracker.phase(), c.phase);
    EXPECT_DOUBLE_EQ(scrolled, c.scrolled);
    EXPECT_EQ(tracker.release().swallowed, c.swallowed);
  }
}

TEST(QuickPasteCardGridScrollReporter, OneDeliveryPerTurnOnRealChanges) {
  QuickPasteCardGridScrollReporter reporter;
  QList<double> offsets;
  QList<QuickPasteCardGridScrollMetrics> metrics;
  reporter.onHorizontalOffsetChange = [&](double offset) { offsets << offset; };
  reporter.onScrollMetricsChange = [&](const QuickPasteCardGridScrollMetrics& m) { metrics << m; };
  // Ten reports in one turn merge into one delivery carrying the last offset, 100.
  for (int i = 1; i <= 10; ++i)
    reporter.report({double(i * 10), 800, 4000});
  QCoreApplication::processEvents();
  ASSERT_EQ(metrics.size(), 1);
  EXPECT_EQ(metrics.first().horizontalOffset, 100);
  EXPECT_EQ(offsets, QList<double>{100});
  reporter.report({100, 800, 4000});
  QCoreApplication::processEvents();
  EXPECT_EQ(metrics.size(), 1) << "unchanged values are not reported";
  // Only the third value differs, so the metrics go out again while the offset callback stays
  // quiet.
  reporter.report({100, 800, 5000});
  QCoreApplication::processEvents();
  EXPECT_EQ(metrics.size(), 2);
  EXPECT_EQ(offsets.size(), 1) << "the offset did not change";
}

} // namespace
} // namespace olvu
