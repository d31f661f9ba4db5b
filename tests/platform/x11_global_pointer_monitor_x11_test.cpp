// The pointer and raw input anywhere on a real display, as other clients move and press them.
#include "platform/linux/x11_global_pointer_monitor.h"
#include "platform/linux/x11_panel_window_system.h"
#include "platform/pointer_motion_check.h"
#include "platform/x11_server_hold_fixture.h"

#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QList>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::runTool;
using test::waitUntil;

void pause(std::chrono::milliseconds ms) {
  waitUntil([] { return false; }, ms);
}

// XTest, as a mouse moves it: the server makes raw motion of it.
void movePointer(QPoint at) {
  runTool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
}

bool knows(X11GlobalPointerMonitor& monitor, QPoint at) {
  return waitUntil([&] { return monitor.latestPointerPosition() == QPointF(at); });
}

// A watcher sleeping until the pointer moves is woken by a pointer that a program warps (or a
// remote-desktop server places) as by one a device moves, and a still pointer wakes nobody.
TEST(X11GlobalPointerMonitorX11, MotionWithoutRawEventsIsToldAndAStillPointerIsNot) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  X11GlobalPointerMonitor monitor;
  ASSERT_TRUE(monitor.isAvailable());
  test::warpPointer({200, 200});
  ASSERT_TRUE(knows(monitor, {200, 200}));
  int moves = 0;
  QObject::connect(&monitor, &GlobalPointerMonitor::pointerMoved, [&] { ++moves; });
  ASSERT_TRUE(monitor.holdMotionReporting());

  // Still through several checks.
  pause(PointerMotionCheck::kQuiet * 3);
  EXPECT_EQ(moves, 0);

  const struct {
    const char* name;
    QPoint to;
    bool warped;
  } rows[] = {
      {"warped", {900, 500}, true},
      {"warped again at once", {40, 700}, true},
      {"moved as a mouse moves", {60, 690}, false},
      {"warped after the mouse", {1000, 100}, true},
  };
  for (const auto& row : rows) {
    moves = 0;
    if (row.warped)
      test::warpPointer(row.to);
    else
      movePointer(row.to);
    // Told once the position after the move is known.
    EXPECT_TRUE(
        waitUntil([&] { return moves > 0 && monitor.latestPointerPosition() == QPointF(row.to); },
                  std::chrono::seconds(5)))
        << row.name;
  }

  // Nothing is told once nobody holds the reports.
  monitor.releaseMotionReporting();
  pause(std::chrono::milliseconds(200));
  moves = 0;
  test::warpPointer({300, 300});
  movePointer({320, 320});
  pause(PointerMotionCheck::kQuiet * 2);
  EXPECT_EQ(moves, 0);
}

// Another client holding the server keeps it from answering anyone: the newest position known
// is there at once, and a read of the position now waits a bounded time, not for the hold.
TEST(X11GlobalPointerMonitorX11, ThePointerIsAtHandWhileAnotherClientHoldsTheServer) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  X11GlobalPointerMonitor monitor;
  X11PanelWindowSystem windows;
  windows.setPointerSource(&monitor);
  test::warpPointer({321, 234});
  ASSERT_TRUE(knows(monitor, {321, 234}));
  {
    test::X11ServerHold hold;
    ASSERT_TRUE(hold.isHeld());
    EXPECT_EQ(windows.latestPointerPosition(), QPointF(321, 234));
    EXPECT_EQ(windows.pointerPosition(), QPointF(321, 234));
    EXPECT_FALSE(hold.letGoBySafety());
  }
  // Once let go, a move is read again.
  test::warpPointer({500, 400});
  EXPECT_TRUE(waitUntil([&] { return windows.latestPointerPosition() == QPointF(500, 400); }));
  EXPECT_EQ(windows.pointerPosition(), QPointF(500, 400));
}

// Positions come with the presses and releases they belong to, in order, and the modifiers
// held with the keys, although each is read from the server after its event.
TEST(X11GlobalPointerMonitorX11, PressesCarryTheirPositionsInOrderAndKeysTheirModifiers) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  X11GlobalPointerMonitor monitor;
  ASSERT_TRUE(monitor.isAvailable());
  QList<QString> told;
  auto at = [](QPointF p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); };
  QObject::connect(&monitor, &GlobalPointerMonitor::primaryButtonPressed,
                   [&](QPointF p) { told << "press " + at(p); });
  QObject::connect(&monitor, &GlobalPointerMonitor::primaryButtonReleased,
                   [&](QPointF p) { told << "release " + at(p); });
  QObject::connect(&monitor, &GlobalPointerMonitor::rawKeyPressed,
                   [&](quint32, Qt::KeyboardModifiers held) {
                     told << QStringLiteral("key %1").arg(held.testFlag(Qt::ShiftModifier));
                   });
  monitor.setPrimaryButtonReportingActive(true);
  monitor.setKeyReportingActive(true);
  // Each step once the one before was told: the server is asked after the event, as a
  // hand that lingers a moment gives it time to.
  const struct {
    QStringList tool;
    QPoint pointer;
    QString told;
  } steps[] = {
      {{"mousedown", "1"}, {150, 150}, "press 150,150"},
      {{"mouseup", "1"}, {180, 160}, "release 180,160"},
      {{"keydown", "shift"}, {180, 160}, "key 1"},
      {{"key", "a"}, {180, 160}, "key 1"},
      {{"keyup", "shift"}, {180, 160}, {}},
      {{"key", "b"}, {180, 160}, "key 0"},
  };
  QList<QString> expected;
  for (const auto& step : steps) {
    movePointer(step.pointer);
    runTool("xdotool", step.tool);
    if (step.told.isEmpty()) continue;
    expected << step.told;
    EXPECT_TRUE(waitUntil([&] { return told.size() >= expected.size(); }))
        << step.told.toStdString();
  }
  EXPECT_EQ(told, expected);
  monitor.setPrimaryButtonReportingActive(false);
  monitor.setKeyReportingActive(false);
}

} // namespace
} // namespace olvu
