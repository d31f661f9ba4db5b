/*
 * Checks the update button's width rule, the timing of its wave and the area that takes clicks.
 * The first two are called as plain functions; the last sends mouse clicks to a real button and
 * counts its signal.
 */
#include "foundation/manual_clock.h"
#include "quickpaste/searchbar/update_prompt_button.h"

#include <QFont>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace olvu {
namespace {

TEST(UpdatePromptButtonTest, CapsuleWidthIsTheLabelAndPaddingNeverUnder82) {
  QFont font;
  font.setPixelSize(11);
  font.setWeight(QFont::DemiBold);
  const QFontMetricsF metrics(font);
  const QString longTitle = QStringLiteral("Neu starten und aktualisieren");
  struct Case {
    QString title;
    double expected;
  };
  // The padding is 37. The Chinese title may fall on either side of 82 depending on the installed
  // font, hence the max; the long title has none, so the check after the loop confirms it is past
  // the minimum.
  const Case cases[] = {
      {QString(), 82},
      {QStringLiteral("重启更新"),
       std::max(std::ceil(metrics.horizontalAdvance("重启更新")) + 37, 82.0)},
      {longTitle, std::ceil(metrics.horizontalAdvance(longTitle)) + 37},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(UpdatePromptButton::widthFor(metrics, c.title), c.expected)
        << c.title.toStdString();
  EXPECT_GT(UpdatePromptButton::widthFor(metrics, longTitle), 82);
}

TEST(UpdatePromptButtonTest, WaveShiftsOneTileEvery2Point4Seconds) {
  struct Case {
    double seconds, phase;
  };
  // The phase is the fraction of seconds / 2.4, as in 3.0 / 2.4 = 1.25 giving 0.25. Negative times
  // must wrap upwards: -0.6 / 2.4 = -0.25 becomes 0.75, which a plain remainder would not give.
  const Case cases[] = {{0, 0}, {1.2, 0.5}, {2.4, 0}, {3.0, 0.25}, {-0.6, 0.75}};
  for (const Case& c : cases)
    EXPECT_NEAR(UpdatePromptButton::wavePhase(c.seconds), c.phase, 1e-9) << c.seconds;
}

TEST(UpdatePromptButtonTest, ClickInsideTheCapsuleAsksToInstall) {
  ManualClock clock;
  UpdatePromptButton button(clock);
  button.setTitle(QStringLiteral("重启更新"));
  QSignalSpy clicked(&button, &UpdatePromptButton::clicked);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(button.width() / 2, 12));
  EXPECT_EQ(clicked.count(), 1);
  // The corner outside the rounded end is no part of the capsule.
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(clicked.count(), 1);
}

} // namespace
} // namespace olvu
