#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

namespace olvu {

// What a pinned image's size badge says: its pixel size and the size of its PNG data.
struct PinnedImageMetadata {
  QSizeF pixelSize;
  std::optional<qint64> byteCount;

  bool operator==(const PinnedImageMetadata&) const = default;

  // "1920x1080px" or "1920x1080px, 356KB".
  QString displayText() const;
  // Whole kilobytes under 1024 KB (never below 1KB), else megabytes with one decimal when
  // they have one ("1.5M", "2M").
  static QString formattedByteCount(qint64 bytes);
};

} // namespace olvu
