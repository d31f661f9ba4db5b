#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QStringList>

namespace olvu::test {

// A smooth gradient (compresses like a screenshot), optionally with a transparent left half.
QImage gradientImage(int width, int height, bool transparentLeftHalf = false);
// gradientImage with fine grain (up to 8 levels either way) over it, as photos have.
QImage grainyImage(int width, int height);
QByteArray encoded(const QImage& image, const char* format, int quality = -1);
// A valid PNG header and stream for a width x height RGBA (or RGB) image of zeros, built
// without holding the pixels: a few hundred KB that would decode to width*height*4 bytes.
QByteArray pngBomb(int width, int height, bool alpha = true);
// A JPEG of `image` carrying an EXIF orientation tag (6 = rotate 90° clockwise to show).
QByteArray jpegWithOrientation(const QImage& image, quint16 orientation);
// A HEIC whose header announces width x height over a small picture: what a reader of the
// header sees of a large HEIC, made in a moment (encoding 60 megapixels takes minutes).
QByteArray heicAnnouncing(int width, int height);
// A camera-like JPEG: soft colours under fine grain (which JPEG keeps at a cost, as it keeps a
// sensor's) with each of `lines` in large black capitals on a white sign.
QByteArray photoJpeg(int width, int height, const QStringList& lines);

} // namespace olvu::test
