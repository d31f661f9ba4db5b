/*
 * Checks the conversion between a space with its origin at the primary display's bottom left
 * corner and y growing upwards, and Qt's space with y growing downwards. Rectangles go both ways
 * through one table; points are mirrored and taken there and back.
 */
#include "platform/screens.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(ScreenSpace, ConvertsBetweenBottomLeftAndQtSpace) {
  struct Case {
    const char* label;
    QRectF primaryQt;
    QRectF bottomLeft;
    QRectF qt;
  };
  // The expected Qt top is the primary's bottom edge minus the rectangle's y and height: 1080 -
  // (980 + 80) = 20. In the last row x gains 1280 and the top is 1180 - 10 = 1170.
  const QList<Case> cases = {
      {"primary itself", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
      {"window near the top", {0, 0, 1920, 1080}, {100, 980, 300, 80}, {100, 20, 300, 80}},
      {"display above the primary",
       {0, 0, 1920, 1080},
       {0, 1080, 1280, 1024},
       {0, -1024, 1280, 1024}},
      {"display to the right, lower",
       {0, 0, 1920, 1080},
       {1920, -200, 1280, 1024},
       {1920, 256, 1280, 1024}},
      {"primary not at Qt's origin", {1280, 100, 1920, 1080}, {0, 0, 10, 10}, {1280, 1170, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ScreenSpace::toQt(c.bottomLeft, c.primaryQt), c.qt);
    EXPECT_EQ(ScreenSpace::fromQt(c.qt, c.primaryQt), c.bottomLeft);
  }
}

TEST(ScreenSpace, PointsMirrorAboutThePrimaryBottomEdge) {
  const QRectF primary(0, 0, 1920, 1080);
  EXPECT_EQ(ScreenSpace::toQt(QPointF(10, 0), primary), QPointF(10, 1080));
  EXPECT_EQ(ScreenSpace::toQt(QPointF(10, 1080), primary), QPointF(10, 0));
  EXPECT_EQ(ScreenSpace::fromQt(ScreenSpace::toQt(QPointF(-50, 2000), primary), primary),
            QPointF(-50, 2000));
}

} // namespace
} // namespace olvu
