#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

class QIODevice;
class QImageReader;

namespace olvu::ImageFormatSniffing {

// Bytes a signature needs at most.
inline constexpr qsizetype kHeadBytes = 12;

// The Qt reader format ("png", "jpeg", "gif", "webp", "bmp", "tiff", "ico", "cur", "icns",
// "mng", "pbm", "pgm", "ppm", "xpm", "xbm") of image bytes that open with that kind's
// signature; nothing for others. A reader told the format, with auto-detection off, loads
// that one image-format plugin at most: left to detect the format from the content, Qt
// instantiates every installed plugin (and their libraries: TIFF, WebP, MNG, colour
// management) to ask.
std::optional<QByteArray> formatOf(QByteArrayView head);

// The formats whose files open with no signature, asked in this order when `formatOf` names
// none (each asks its own plugin only).
inline constexpr const char* kUnmarkedFormats[] = {"svg", "wbmp"};

// The reader format for the image at `device`'s position: the signature's when its reader
// accepts the bytes, "tga" for a TGA 2.0 file (its signature closes the file), else the first
// of the unmarked formats whose reader does; nothing when no reader would. The device's
// position is kept.
std::optional<QByteArray> readerFormatOf(QIODevice& device);

// Sets `reader` (of `device`) to the format `readerFormatOf` finds, with auto-detection off, so
// that it asks no other image-format plugin; false when no reader would take the bytes.
bool chooseFormat(QImageReader& reader, QIODevice& device);

} // namespace olvu::ImageFormatSniffing
