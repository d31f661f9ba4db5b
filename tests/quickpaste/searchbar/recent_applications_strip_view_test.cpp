/*
 * Checks the strip of recent applications with made-up entries: how many are shown for a given
 * width, which one a click launches, and how tracking is stopped. Clicks are sent at fixed points
 * in the strip and the results read from its signals. In editing mode a click launches nothing,
 * and the stop signal comes only after the question is confirmed.
 */
#include "quickpaste/searchbar/recent_applications_strip_view.h"

#include "quickpaste/searchbar/chinese_interface_fixture.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// The second entry gets a name of blanks, which the confirmation test needs to see the id shown in
// its place.
QList<RecentApplicationEntry> entries(int count) {
  QList<RecentApplicationEntry> list;
  for (int i = 0; i < count; ++i)
    list << RecentApplicationEntry{QStringLiteral("org.example.app%1").arg(i),
                                   i == 1 ? QStringLiteral("  ") : QStringLiteral("App %1").arg(i),
                                   QIcon()};
  return list;
}

TEST(RecentApplicationsStripViewTest, ShowsWhatFitsAndLaunchesOnAClick) {
  RecentApplicationsStripView strip;
  strip.setEntries(entries(30), 500);
  EXPECT_EQ(strip.shown().size(), 9);
  EXPECT_EQ(strip.width(), 412);
  QSignalSpy launched(&strip, &RecentApplicationsStripView::launchRequested);
  // x is 12 + 44 + 18 = 74, one step of 44 beyond the first icon's middle at 30, so the second
  // entry, app1, is hit.
  QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(12 + 44 + 18, 26));
  ASSERT_EQ(launched.size(), 1);
  EXPECT_EQ(launched[0][0].toString(), "org.example.app1");
  // Too narrow for even one icon, so nothing is shown although there are entries.
  strip.setEntries(entries(3), 107.9);
  EXPECT_TRUE(strip.shown().isEmpty());
}

TEST(RecentApplicationsStripViewTest, StoppingTrackingAsksFirstAndOnlyConfirmHides) {
  const ChineseInterface chinese;
  QWidget panel;
  // Owned by the panel, which deletes it as its child.
  auto* strip = new RecentApplicationsStripView(&panel);
  strip->setEntries(entries(3), 1320);
  strip->setEditing(true);
  panel.show();
  QSignalSpy launched(strip, &RecentApplicationsStripView::launchRequested);
  QSignalSpy stopped(strip, &RecentApplicationsStripView::stopTrackingRequested);
  QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(12 + 18, 26));
  EXPECT_TRUE(launched.isEmpty()) << "editing: the icon opens nothing";

  struct Case {
    const char* button;
    int stops;
  };
  // Cancel comes first, because the spy keeps counting over both rounds: 0 after the refusal, 1
  // after the confirmation.
  for (const Case c : {Case{"取消", 0}, Case{"确定", 1}}) {
    QMessageBox* box = strip->askToStopTracking("org.example.app1");
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->parentWidget(), &panel) << "a child window of the panel";
    EXPECT_TRUE(box->informativeText().contains("org.example.app1")) << "blank name: the id";
    for (QAbstractButton* b : box->buttons())
      if (b->text() == QString::fromUtf8(c.button)) b->click();
    EXPECT_EQ(stopped.size(), c.stops);
  }
  EXPECT_EQ(stopped[0][0].toString(), "org.example.app1");
}

} // namespace
} // namespace olvu
