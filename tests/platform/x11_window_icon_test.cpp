/*
 * Feeds hand-built icon lists, each icon a width, a height and then its pixels, to
 * iconFromNetWmIconData and checks which icon comes back for a preferred side.
 */
#include "platform/linux/x11_window_icon.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

QList<uint32_t> icon(uint32_t width, uint32_t height, uint32_t pixel) {
  QList<uint32_t> data{width, height};
  data.append(QList<uint32_t>(qsizetype(width) * height, pixel));
  return data;
}

TEST(NetWmIcon, PicksTheSmallestIconThatFitsElseTheLargest) {
  const QList<uint32_t> three =
      icon(16, 16, 0xff0000ff) + icon(128, 128, 0xff00ff00) + icon(64, 64, 0xffff0000);
  struct Case {
    QList<uint32_t> data;
    int preferred;
    QSize size;
  };
  // For 100 the 16 and 64 icons are too small, so 128 is taken; for 512 none is big enough and the
  // largest is.
  const Case cases[] = {
      {three, 64, {64, 64}},
      {three, 100, {128, 128}},
      {three, 512, {128, 128}},
      {icon(16, 16, 0xff0000ff), 64, {16, 16}},
      // A truncated icon ends the list; what came before it counts.
      {icon(16, 16, 0xff0000ff) + QList<uint32_t>{32, 32, 1, 2}, 64, {16, 16}},
      {QList<uint32_t>{32, 32, 1, 2}, 64, {}},
      // Announced sizes a window cannot honestly have are refused.
      {QList<uint32_t>{100000, 100000}, 64, {}},
      {QList<uint32_t>{0, 5}, 64, {}},
      {{}, 64, {}},
  };
  for (const Case& c : cases) {
    const QImage image = iconFromNetWmIconData(c.data, c.preferred);
    // A null QImage has size 0 by 0 while QSize() is -1 by -1, so null is mapped by hand.
    EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.size);
  }
  EXPECT_EQ(iconFromNetWmIconData(three, 64).pixel(0, 0), 0xffff0000u);
}

} // namespace
} // namespace olvu
