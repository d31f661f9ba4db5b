#include "history/time_ordered_item_id.h"

#include <QRandomGenerator>

#include <array>
#include <cstring>

namespace olvu {

QUuid timeOrderedItemId(const QDateTime& capturedAt) {
  std::array<uchar, 16> bytes{};
  QRandomGenerator::system()->generate(bytes.begin() + 6, bytes.end());
  const auto milliseconds =
      static_cast<quint64>(std::max<qint64>(0, capturedAt.toMSecsSinceEpoch()));
  for (int i = 0; i < 6; ++i)
    bytes[static_cast<size_t>(i)] = static_cast<uchar>(milliseconds >> (8 * (5 - i)));
  bytes[6] = static_cast<uchar>(0x70 | (bytes[6] & 0x0f)); // version 7
  bytes[8] = static_cast<uchar>(0x80 | (bytes[8] & 0x3f)); // the RFC variant
  return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(bytes.data()), 16));
}

} // namespace olvu
