#pragma once

#include <QImage>

namespace olvu::test {

// An image of one colour, the stand-in for an application icon.
inline QImage solidImage(int width, int height, Qt::GlobalColor color = Qt::red) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

} // namespace olvu::test
