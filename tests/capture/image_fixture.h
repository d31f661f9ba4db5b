#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

namespace olvu::test {

// A smooth gradient (compresses like a screenshot), optionally with a transparent left half.
QImage gradientImage(int width, int height, bool transparentLeftHalf = false);
QByteArray encoded(const QImage& image, const char* format, int quality = -1);
// A valid PNG header and stream for a width x height RGBA image of zeros, built without
// holding the pixels: a few hundred KB that would decode to width*height*4 bytes.
QByteArray pngBomb(int width, int height);
// A JPEG of `image` carrying an EXIF orientation tag (6 = rotate 90° clockwise to show).
QByteArray jpegWithOrientation(const QImage& image, quint16 orientation);

} // namespace olvu::test
