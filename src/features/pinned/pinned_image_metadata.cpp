/*
 * Turns a pixel size and an optional byte count into the short badge text, rounding each number
 * for display.
 */
#include "features/pinned/pinned_image_metadata.h"

#include <algorithm>
#include <cmath>

namespace olvu {

QString PinnedImageMetadata::displayText() const {
  const auto side = [](double value) {
    return QString::number(std::max<qint64>(1, qint64(std::llround(value))));
  };
  QString text =
      side(pixelSize.width()) + QLatin1Char('x') + side(pixelSize.height()) + QStringLiteral("px");
  if (byteCount) text += QStringLiteral(", ") + formattedByteCount(*byteCount);
  return text;
}

QString PinnedImageMetadata::formattedByteCount(qint64 bytes) {
  // Rounding comes before the unit is chosen: 1048100 bytes is 1023.5 KB, rounds to 1024 and so
  // shows as "1M", not "1024KB".
  const qint64 kb = std::llround(double(bytes) / 1024.0);
  if (kb < 1024) return QString::number(std::max<qint64>(kb, 1)) + QStringLiteral("KB");
  const double mb = std::round(double(bytes) / 1048576.0 * 10) / 10;
  if (mb != std::floor(mb)) return QString::asprintf("%.1fM", mb);
  return QString::number(qint64(mb)) + QLatin1Char('M');
}

} // namespace olvu
