/*
 * Checks the two steps of choosing a window on hand-made list entries, with no window system:
 * filtering out those that may not be picked, then finding the front one at a point. List frames
 * are in desktop pixels, while the point and the returned rectangle are in points of one display,
 * so its origin and scale enter each conversion.
 */
#include "screenshot/capture/window_pick.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// Matches neither the process id nor the bundle id that the filter test passes as its own, so an
// entry is pickable until a test changes something.
WindowListEntry window(QRect frame, QString id = QStringLiteral("org.example.Editor"),
                       QString name = QStringLiteral("Editor")) {
  WindowListEntry w;
  w.frame = frame;
  w.processId = 100;
  w.application.bundleId = id;
  w.application.name = name;
  w.ownerName = QStringLiteral("Editor-class");
  return w;
}

TEST(WindowPick, SkipsOwnDocksHiddenOtherDesktopsAndNearlyTransparentWindows) {
  const QRect frame(10, 10, 200, 200);
  WindowListEntry own = window(frame);
  own.processId = 4242;
  // Only the bundle id matches here and only the process id in the entry above, so either is
  // enough to leave a window out.
  WindowListEntry ownId = window(frame, "com.brinmoor.olvu");
  WindowListEntry dock = window(frame);
  dock.isDockOrDesktop = true;
  WindowListEntry hidden = window(frame);
  hidden.isHidden = true;
  WindowListEntry elsewhere = window(frame);
  elsewhere.isOnOtherDesktop = true;
  WindowListEntry faint = window(frame);
  // The limit lies between 0.049, left out, and 0.05, kept.
  faint.opacity = 0.049;
  WindowListEntry justVisible = window(frame, "org.example.Visible");
  justVisible.opacity = 0.05;
  const QList<WindowListEntry> picked = WindowPick::pickableWindows(
      {own, ownId, dock, hidden, elsewhere, faint, justVisible}, 4242, "com.brinmoor.olvu");
  ASSERT_EQ(picked.size(), 1);
  EXPECT_EQ(picked.front().application.bundleId, "org.example.Visible");
}

TEST(WindowPick, TakesTheFrontWindowUnderThePointerWithItsPartOnTheDisplay) {
  const DisplayInfo second{.id = 2,
                           .name = "DUMMY1",
                           .frame = QRectF(1600, 0, 800, 500),
                           .visibleFrame = QRectF(1600, 0, 800, 500),
                           .scale = 2.0};
  const QList<WindowListEntry> windows = {
      window(QRect(1700, 100, 300, 200), "org.example.Front", "Front"),
      window(QRect(1500, 0, 1200, 900), "org.example.Back", "")};
  // Scale 2: the point (60, 60) is the desktop pixel (1720, 120), inside the front window.
  auto front = WindowPick::candidateAt(windows, second, {60, 60});
  ASSERT_TRUE(front);
  // From the display's origin and halved: (1700 - 1600) / 2 = 50 across, 100 / 2 = 50 down, and
  // 300 x 200 pixels become 150 x 100 points.
  EXPECT_EQ(front->rect, QRectF(50, 50, 150, 100));
  EXPECT_EQ(front->pixelSize, QSize(300, 200));
  EXPECT_EQ(front->application.bundleIdentifier, "org.example.Front");
  EXPECT_EQ(front->application.localizedName, "Front");
  // Outside it: the back window, cut to the display; no name, so its class name.
  auto back = WindowPick::candidateAt(windows, second, {5, 5});
  ASSERT_TRUE(back);
  // The window spans x 1500 to 2700 and the display starts at 1600, so 1100 pixels remain, or 550
  // points; the height is 900 / 2 = 450.
  EXPECT_EQ(back->rect, QRectF(0, 0, 550, 450));
  EXPECT_EQ(back->application.localizedName, "Editor-class");
}

TEST(WindowPick, PartsUnderTwentyFourPointsAreNeverOffered) {
  const DisplayInfo one{.id = 1,
                        .name = "DUMMY0",
                        .frame = QRectF(0, 0, 1600, 1000),
                        .visibleFrame = QRectF(0, 0, 1600, 1000),
                        .scale = 1.0};
  struct Row {
    QRect frame;
    bool offered;
  };
  // The first is too short at 20, and 24 x 24 just passes. The last is 100 wide, but only 10 of
  // that, from 1590 to 1600, lies on the display.
  for (const Row& row : {Row{QRect(10, 10, 30, 20), false}, Row{QRect(10, 10, 24, 24), true},
                         Row{QRect(1590, 10, 100, 100), false}}) {
    EXPECT_EQ(WindowPick::candidateAt({window(row.frame)}, one,
                                      QPointF(row.frame.topLeft()) + QPointF(2, 2))
                  .has_value(),
              row.offered)
        << row.frame.x() << "," << row.frame.width();
  }
}

} // namespace
} // namespace olvu
