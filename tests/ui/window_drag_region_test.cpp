#include "ui/window_drag_region.h"

#include <QLabel>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// A left press anywhere in the region, on what is drawn inside it too, hands its window's
// move to the window manager; another button does not.
TEST(WindowDragRegion, APressMovesItsWindow) {
  QWidget window;
  window.resize(300, 200);
  auto* region = new WindowDragRegion(&window);
  region->setGeometry(0, 0, 300, 40);
  auto* title = new QLabel(QStringLiteral("识别结果"), region);
  title->setGeometry(10, 10, 120, 20);
  QList<QWindow*> moved;
  region->setMoveStarter([&moved](QWindow& w) {
    moved << &w;
    return true;
  });
  window.show();
  QTest::mousePress(region, Qt::LeftButton, {}, QPoint(250, 20));
  EXPECT_EQ(moved, QList<QWindow*>{window.windowHandle()});
  EXPECT_TRUE(title->testAttribute(Qt::WA_TransparentForMouseEvents));
  QTest::mousePress(region, Qt::RightButton, {}, QPoint(250, 20));
  EXPECT_EQ(moved.size(), 1);
}

} // namespace
} // namespace olvu
