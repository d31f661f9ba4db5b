#pragma once

#include <QByteArray>
#include <QImage>

#include <atomic>
#include <optional>

namespace olvu::PngWriter {

// PNG through libpng: 8 bits a channel, or 16 for deep images; grey stays grey, alpha is
// kept (unpremultiplied), everything else is RGB. Writes the resolution and the colour
// profile. Qt's writer is not used: it instantiates every image-format plugin (and their
// libraries) to ask whether one of them would rather write PNG. Nothing once the file
// grows past `maxBytes`, or `cancelled` is set, or the app quits. Any thread.
std::optional<QByteArray> encode(const QImage& image, qint64 maxBytes,
                                 const std::atomic<bool>* cancelled);

} // namespace olvu::PngWriter
