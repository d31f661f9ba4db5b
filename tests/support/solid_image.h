#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace olvu::test {

// An image of one colour: a stand-in for an icon or a copied picture.
inline QImage solidImage(int width, int height, Qt::GlobalColor color = Qt::red) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

// Such an image as PNG bytes, as an owner or a file would offer it.
inline QByteArray solidPngBytes(int width, int height, Qt::GlobalColor color = Qt::red) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  solidImage(width, height, color).convertToFormat(QImage::Format_RGB32).save(&buffer, "PNG");
  return bytes;
}

} // namespace olvu::test
