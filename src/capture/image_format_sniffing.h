#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace olvu::ImageFormatSniffing {

// Bytes a signature needs at most.
inline constexpr qsizetype kHeadBytes = 12;

// The Qt reader format ("png", "jpeg", "gif", "webp", "bmp", "tiff") of image bytes that open
// with that kind's signature; nothing for others. A reader told the format, with
// auto-detection off, loads that one image-format plugin at most: left to detect the format
// from the content, Qt instantiates every installed plugin (and their libraries) to ask.
std::optional<QByteArray> formatOf(QByteArrayView head);

} // namespace olvu::ImageFormatSniffing
