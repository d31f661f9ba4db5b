#include "quickpaste/searchbar/quick_paste_row_mode_toggle_button.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using Mode = QuickPastePanelRowMode;

// The glyph shows the layout a click switches to, and the label says what the click does.
TEST(QuickPasteRowModeToggleButton, GlyphAndLabelShowWhatAClickDoes) {
  const struct Row {
    Mode mode;
    Mode target;
    qsizetype bars;
    const char* label;
  } rows[] = {
      {Mode::Single, Mode::Double, 2, "展开为两排"},
      {Mode::Double, Mode::Single, 1, "收起为一排"},
  };
  for (const Row& row : rows) {
    QuickPasteRowModeToggleButton button;
    button.setRowMode(row.mode);
    EXPECT_EQ(button.targetMode(), row.target);
    EXPECT_STREQ(QuickPasteRowModeToggleButton::accessibleSource(row.mode), row.label);
    const QList<QRectF> bars = QuickPasteRowModeToggleButton::glyphBars(row.mode);
    ASSERT_EQ(bars.size(), row.bars);
    // Bars of 8.2 x 2.5, 2.2 apart, the stack centred in the 8.5 box.
    const QRectF stack = bars.front().united(bars.back());
    EXPECT_DOUBLE_EQ(stack.center().x(), 8.5 / 2);
    EXPECT_DOUBLE_EQ(stack.center().y(), 8.5 / 2);
    EXPECT_DOUBLE_EQ(stack.height(), row.bars * 2.5 + (row.bars - 1) * 2.2);
    EXPECT_DOUBLE_EQ(bars.front().width(), 8.2);
  }
}

// Only the circle takes the click, not the corners of the square around it.
TEST(QuickPasteRowModeToggleButton, TheCircleTakesTheClick) {
  QuickPasteRowModeToggleButton button;
  QSignalSpy requested(&button, &QuickPasteRowModeToggleButton::rowModeRequested);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(requested.size(), 0);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(8, 8));
  ASSERT_EQ(requested.size(), 1);
  EXPECT_EQ(requested.front().front().value<Mode>(), Mode::Double);
}

} // namespace
} // namespace olvu
