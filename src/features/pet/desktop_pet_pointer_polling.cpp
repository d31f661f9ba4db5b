#include "features/pet/desktop_pet_pointer_polling.h"

#include <algorithm>
#include <cmath>

namespace olvu::DesktopPetPointerPolling {

std::chrono::milliseconds interval(const std::optional<QRectF>& watched, QPointF pointer,
                                   bool atRest, bool still, bool reported) {
  if (!atRest) return kFrame;
  if (!watched || (reported && still)) return kLongest;
  const double dx = std::max({watched->left() - pointer.x(), 0.0, pointer.x() - watched->right()});
  const double dy = std::max({watched->top() - pointer.y(), 0.0, pointer.y() - watched->bottom()});
  // A frame is kept in hand: the read after the wait must still come before the pointer does.
  const double ms = 1000 * std::hypot(dx, dy) / kFastestPointer - double(kFrame.count());
  if (ms < double(kFrame.count())) return still ? kStill : kFrame;
  return std::min(std::chrono::milliseconds(qint64(std::floor(ms))), kLongest);
}

} // namespace olvu::DesktopPetPointerPolling
