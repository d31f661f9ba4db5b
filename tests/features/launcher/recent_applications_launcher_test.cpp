/*
 * Tests the recent applications launcher from its geometry functions up to the real controller,
 * panel and view. The fixture gives the controller callbacks for the app list, launching and
 * icons, and fakes for the clock, the pointer and the window system, so a test decides when time
 * passes, when a press arrives and when an icon finishes loading. A typical test sets the records,
 * shows the launcher, sends keys or presses, and reads back what was launched and whether the
 * panel is still visible. The selected index outlives hiding, which matters when one test shows
 * the launcher more than once.
 */
#include "features/launcher/recent_applications_launcher_controller.h"
#include "features/launcher/recent_applications_launcher_geometry.h"
#include "features/launcher/recent_applications_launcher_view.h"
#include "foundation/manual_clock.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"
#include "ui/hover_hint.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace olvu {
namespace {

namespace G = RecentApplicationsLauncherGeometry;

// Only a null name gets the default; an empty but non-null one is kept, which is how the test of
// the fallback name gets a record without a name.
RecentAppRecord app(int n, const QString& name = {}) {
  RecentAppRecord record;
  record.bundleId = QStringLiteral("app%1").arg(n);
  record.appName = name.isNull() ? QStringLiteral("App %1").arg(n) : name;
  return record;
}

// Numbering starts at 1 while selection and tile indexes start at 0, so index 0 is app1 and index
// 2 is app3.
QList<RecentAppRecord> apps(int count) {
  QList<RecentAppRecord> list;
  for (int n = 1; n <= count; ++n)
    list << app(n);
  return list;
}

// Each app past the minimum adds 62 pixels: 4 apps need 426 and 20 need 426 + 16 * 62 = 1418,
// while 3 would need 364 and get the minimum of 366. A 1000-pixel work area limits the width to
// 968, 32 less. The minimum wins over that limit, so a 300-pixel area still gives 366, as does an
// empty one.
TEST(RecentApplicationsLauncherGeometryTest, PanelSizes) {
  const QRectF wide(0, 0, 1920, 1050);
  struct Case {
    int apps;
    QRectF workArea;
    QSize expected;
  } cases[] = {
      {0, wide, {366, 130}},
      {1, wide, {366, 130}},
      {3, wide, {366, 130}},
      {4, wide, {426, 130}},
      {20, wide, {1418, 130}},
      {20, QRectF(0, 0, 1000, 700), {968, 130}},
      {20, QRectF(0, 0, 300, 700), {366, 130}},
      {20, QRectF(), {366, 130}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(G::preferredPanelSize(c.apps, c.workArea), c.expected) << c.apps;
}

TEST(RecentApplicationsLauncherGeometryTest, FrameSitsAboveTheWorkAreaBottomCentre) {
  // A second screen to the right whose work area ends above a 40-pixel bottom panel.
  const QRectF workArea(1920, 0, 1280, 984);
  const QRect frame = G::panelFrame({366, 130}, workArea);
  // Horizontally, the area's left edge plus half its width, less half the panel's: 1920 + 640 -
  // 183 = 2377. Vertically, the panel's bottom stays 18 pixels above the area's: 984 - 18 - 130 =
  // 836.
  EXPECT_EQ(frame, QRect(1920 + 640 - 183, 984 - 18 - 130, 366, 130));
  // No screen at all: centred on what is known.
  EXPECT_EQ(G::panelFrame({366, 130}, {}, QRect(0, 0, 1000, 800)).center(),
            QRect(0, 0, 1000, 800).center());
}

TEST(RecentApplicationsLauncherGeometryTest, SelectionWraps) {
  struct Case {
    // A step may be longer than the list: 2 - 7 = -5 wraps to 3 among 4 entries, where C++'s %
    // alone would give -1. An empty list gives 0 instead of dividing by zero.
    int current, delta, count, expected;
  } cases[] = {{0, -1, 4, 3}, {3, 1, 4, 0}, {1, 1, 4, 2}, {0, 1, 0, 0}, {2, -7, 4, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(G::wrappedIndex(c.current, c.delta, c.count), c.expected)
        << c.current << " " << c.delta << " " << c.count;
}

// The real window under the offscreen platform, with a recording app behind it.
struct LauncherFixture : ::testing::Test {
  LauncherFixture() { clock.setNow(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)); }
  // Hides while all members still exist, since hiding may reach the fakes and callbacks.
  ~LauncherFixture() override { controller.hide(); }

  void key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // Keeps the handler's result, which says whether the launcher took the key or left it for
    // others.
    keysTaken << controller.handleKeyEvent(press);
  }

  ManualClock clock;
  FakePanelWindowSystem windowSystem;
  FakeGlobalPointerMonitor pointer;
  QList<RecentAppRecord> records = apps(2);
  QStringList launched;
  QList<bool> keysTaken;
  QHash<QString, QImage> memory;
  QList<std::function<void()>> pendingLoads;
  int renderedIconReads = 0;
  // Declared last because it is given the members above, and so it is also destroyed first. The
  // list callback reads the records afresh on each call, so a test can change them between shows.
  RecentApplicationsLauncherController controller{
      {[this](qsizetype limit) { return records.mid(0, limit); },
       [this](const QString& id) { launched << id; },
       [this](const QString& id) {
         ++renderedIconReads;
         return memory.value(id);
       },
       [this](const QString& id, const QString&, QObject*, std::function<void()> done) {
         // A load is queued instead of run. Calling the queued function puts a blue icon in memory
         // and then reports completion, so a test can place the end of each load exactly.
         pendingLoads << [this, id, done] {
           QImage icon(64, 64, QImage::Format_ARGB32);
           icon.fill(Qt::blue);
           memory.insert(id, icon);
           done();
         };
       }},
      {windowSystem, &pointer, clock, [] { return QRectF(0, 0, 1600, 960); },
       [] { return QRect(0, 0, 1600, 1000); }}};
};

TEST_F(LauncherFixture, ShowsTwoAppsAndLaunchesTheSecondWithRightReturn) {
  controller.show(777);
  ASSERT_TRUE(controller.isVisible());
  EXPECT_EQ(controller.panel()->geometry(), QRect(800 - 183, 960 - 18 - 130, 366, 130));
  // The time given to show must reach the window system unchanged, as activation is requested with
  // it.
  EXPECT_EQ(windowSystem.activationTimes, QList<quint32>{777});
  EXPECT_TRUE(windowSystem.keptAbove);
  key(Qt::Key_Right);
  key(Qt::Key_Return);
  EXPECT_EQ(launched, QStringList{QStringLiteral("app2")});
  EXPECT_FALSE(controller.isVisible());
  EXPECT_EQ(keysTaken, (QList<bool>{true, true}));
}

TEST_F(LauncherFixture, KeysTheLauncherTakes) {
  struct Case {
    int key;
    bool taken;
    bool visibleAfter;
    QStringList launched;
  } cases[] = {
      {Qt::Key_Escape, true, false, {}}, {Qt::Key_Enter, true, false, {QStringLiteral("app1")}},
      {Qt::Key_Left, true, true, {}},    {Qt::Key_A, false, true, {}},
      {Qt::Key_Space, false, true, {}},
  };
  for (const Case& c : cases) {
    launched.clear();
    keysTaken.clear();
    records = apps(2);
    controller.show();
    // The selection carries over from the previous case, where Left moved it from 0 round to 1.
    // Stepping forward wraps, so with two apps the loop ends.
    while (controller.selectedIndex() != 0)
      controller.moveSelection(1);
    key(c.key);
    EXPECT_EQ(keysTaken, QList<bool>{c.taken}) << c.key;
    EXPECT_EQ(controller.isVisible(), c.visibleAfter) << c.key;
    EXPECT_EQ(launched, c.launched) << c.key;
    controller.hide();
  }
  // A release of Return must not be taken, or one keystroke would count twice.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  EXPECT_FALSE(controller.handleKeyEvent(release));
}

TEST_F(LauncherFixture, SelectionSurvivesHidingClampedToTheList) {
  records = apps(10);
  controller.show();
  controller.moveSelection(7);
  controller.hide();
  records = apps(5);
  controller.show();
  // Index 7 no longer exists in a list of five, so the selection is clamped to the last entry, 4,
  // rather than reset. From there one step forward wraps to 0.
  EXPECT_EQ(controller.selectedIndex(), 4);
  controller.moveSelection(1);
  EXPECT_EQ(controller.selectedIndex(), 0);
  controller.moveSelection(-1);
  EXPECT_EQ(controller.selectedIndex(), 4);
}

// A fresh start has no recent applications yet: the launcher still comes with the keyboard,
// at its smallest size, says so, launches nothing on Return and goes on Escape.
TEST_F(LauncherFixture, NothingToOfferYetShowsTheEmptyLauncher) {
  records.clear();
  controller.show(778);
  ASSERT_TRUE(controller.isVisible());
  EXPECT_EQ(controller.panel()->geometry().size(), QSize(366, 130));
  EXPECT_EQ(windowSystem.activationTimes, QList<quint32>{778});
  key(Qt::Key_Right);
  key(Qt::Key_Return);
  EXPECT_TRUE(launched.isEmpty());
  EXPECT_FALSE(controller.isVisible());
  // Return has already closed the launcher although there was nothing to launch, so it is shown
  // again to try Escape.
  controller.show();
  key(Qt::Key_Escape);
  EXPECT_FALSE(controller.isVisible());
  EXPECT_FALSE(pointer.isActive());
}

TEST_F(LauncherFixture, OutsideClicksCloseOnlyAfterTheGrace) {
  controller.show();
  const QPointF outside(10, 10);
  const QPointF inside = QRectF(controller.panel()->geometry()).center();
  // The grace lasts 180 milliseconds: a press at 179 is ignored, and one at exactly 180 counts.
  // The inside press comes first at that moment, to show that it is its place that spares the
  // launcher and not the time.
  clock.advance(std::chrono::milliseconds(179));
  pointer.press(outside);
  EXPECT_TRUE(controller.isVisible());
  clock.advance(std::chrono::milliseconds(1));
  pointer.press(inside);
  EXPECT_TRUE(controller.isVisible());
  pointer.press(outside);
  EXPECT_FALSE(controller.isVisible());
  EXPECT_FALSE(pointer.isActive());
  EXPECT_TRUE(launched.isEmpty());
}

// Shown over the QuickPaste panel, which listens for presses on the same monitor: a click in
// the grace closes the panel, not the launcher, and the panel giving its listening back must
// leave the launcher still told of the next click elsewhere.
TEST_F(LauncherFixture, TheLauncherStillHearsClicksAfterThePanelUnderItGoes) {
  pointer.holdPressReporting(); // the panel
  controller.show();
  const QPointF outside(10, 10);
  // The first press falls within the 180 milliseconds of grace; the second, 600 after showing,
  // falls outside it.
  clock.advance(std::chrono::milliseconds(100));
  pointer.press(outside);
  pointer.releasePressReporting(); // that click closed the panel
  EXPECT_TRUE(controller.isVisible());
  clock.advance(std::chrono::milliseconds(500));
  pointer.press(outside);
  EXPECT_FALSE(controller.isVisible());
  // Both holds must be given back by now, the panel's and the launcher's own, or the monitor would
  // still be active.
  EXPECT_FALSE(pointer.isActive());
}

TEST_F(LauncherFixture, ClickOnATileLaunchesIt) {
  records = apps(3);
  controller.show();
  auto* view = controller.view();
  // The tile rectangles are read from the view, so it is given the panel's size first.
  view->resize(controller.panel()->size());
  QTest::mouseClick(view, Qt::LeftButton, {}, view->tileRect(2).center());
  EXPECT_EQ(launched, QStringList{QStringLiteral("app3")});
  EXPECT_FALSE(controller.isVisible());
}

TEST_F(LauncherFixture, MissingIconsLoadAfterShowingThenRenderOnce) {
  QImage icon(64, 64, QImage::Format_ARGB32);
  icon.fill(Qt::red);
  memory.insert(QStringLiteral("app1"), icon);
  records = apps(3);
  controller.show();
  // Only the two icons not in memory are looked up, after the first render.
  ASSERT_EQ(pendingLoads.size(), 2);
  // The first finished load must cause no reading, as another is still pending. When the second
  // finishes, one render reads all three icons, hence the count of firstRender + 3; a render after
  // each load would have given 6.
  const int firstRender = renderedIconReads;
  pendingLoads[0]();
  EXPECT_EQ(renderedIconReads, firstRender);
  pendingLoads[1]();
  EXPECT_EQ(renderedIconReads, firstRender + 3);
}

TEST_F(LauncherFixture, HidingCancelsTheIconRound) {
  records = apps(2);
  controller.show();
  ASSERT_EQ(pendingLoads.size(), 2);
  controller.hide();
  const int reads = renderedIconReads;
  // The loads still run to the end and report completion after hiding, but the round they belonged
  // to is over, so no icon is read again.
  for (auto& load : pendingLoads)
    load();
  EXPECT_EQ(renderedIconReads, reads);
}

// The app's own callout, not the desktop's tooltip: a second's rest on a tile names it above
// the tile; moving to the next tile starts the wait again; leaving removes it. Without a
// compositor the window's cut-out grows to show the callout and shrinks back after.
TEST_F(LauncherFixture, RestingOnATileNamesItInACallout) {
  windowSystem.setCompositing(false);
  records = apps(3);
  controller.show();
  auto* view = controller.view();
  view->resize(controller.panel()->size());
  const HoverHint& hint = view->nameHint();
  // Taken before the callout appears, so it can serve both as proof that the mask has grown and as
  // the shape to return to.
  const QRegion bandOnly = controller.panel()->mask();
  const auto move = [view](QPoint to) {
    QMouseEvent event(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
  };
  move(view->tileRect(1).center());
  clock.advance(std::chrono::milliseconds(999));
  EXPECT_FALSE(hint.isShown());
  clock.advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(hint.isShown());
  EXPECT_EQ(hint.shownText(), QStringLiteral("App 2"));
  const QRect callout = hint.bubbleGeometry();
  EXPECT_LT(callout.bottom(), view->tileRect(1).top());
  EXPECT_NEAR(callout.center().x(), view->tileRect(1).center().x(), 2);
  // The callout lies above the tile, in a part the earlier mask cut away. Unless the mask grows
  // with it, the window would clip it.
  EXPECT_TRUE(controller.panel()->mask().contains(callout.center()));
  EXPECT_FALSE(bandOnly.contains(callout.center()));

  move(view->tileRect(2).center());
  EXPECT_FALSE(hint.isShown());
  clock.advance(std::chrono::milliseconds(1000));
  EXPECT_EQ(hint.shownText(), QStringLiteral("App 3"));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(view, &leave);
  EXPECT_FALSE(hint.isShown());
  EXPECT_EQ(controller.panel()->mask(), bandOnly);
}

TEST(RecentApplicationsLauncherViewTest, NameFallsBackToTheId) {
  // The record has an empty name here, not a null one, so app() leaves it empty and the id has to
  // be shown.
  EXPECT_EQ(RecentApplicationsLauncherView::displayName(app(4, QString(""))),
            QStringLiteral("app4"));
  EXPECT_EQ(RecentApplicationsLauncherView::displayName(app(4)), QStringLiteral("App 4"));
}

} // namespace
} // namespace olvu
