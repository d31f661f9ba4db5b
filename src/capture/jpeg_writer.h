#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace olvu::JpegWriter {

// JPEG at `quality` (0-100) through Qt's JPEG plugin alone, loaded by its file name from Qt's
// plugin folders: Qt's own writer instantiates the image-format plugins one by one (and their
// libraries) to ask whether one would rather write the format. Falls back to Qt's writer when
// the plugin is not where Qt looks. Nothing when the image cannot be written. Any thread.
std::optional<QByteArray> encode(const QImage& image, int quality);

} // namespace olvu::JpegWriter
