#include "platform/fake/fake_screens.h"

namespace olvu {

QRectF FakeScreens::primaryQtGeometry() const {
  // Tests place the primary display at Qt's origin.
  for (const DisplayInfo& display : displays_) {
    if (display.isPrimary) return {QPointF(0, 0), display.frame.size()};
  }
  return {};
}

} // namespace olvu
