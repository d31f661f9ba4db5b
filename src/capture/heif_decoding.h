#pragma once

#include "capture/image_decoding.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QSize>

#include <optional>

namespace olvu::HeifDecoding {

// HEIC and HEIF through libheif, the part of `ImageDecoding` that Qt cannot do. A full-size
// decode goes through libheif's RGB conversion. A scaled one never makes full-size RGB: the
// image is decoded into Y'CbCr 4:2:0 planes (1.5 bytes a pixel at 8 bits, held to the same
// allocation limit as Qt's readers) and only the scaled result is converted, or the file's
// own thumbnail is used when it is large enough. Any thread.

// The primary image's size from the file's header; no pixels are decoded.
std::optional<QSize> announcedSize(const QByteArray& bytes);
std::optional<QImage> decode(const QByteArray& bytes, const ImageDecodeOptions& options);
// Reads from `device` as libheif asks for its parts, never the whole file at once.
std::optional<QImage> decode(QIODevice& device, const ImageDecodeOptions& options);

} // namespace olvu::HeifDecoding
