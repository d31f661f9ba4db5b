#pragma once

#include <QList>
#include <QRectF>

#include <chrono>
#include <optional>

namespace olvu {

// When the screens changed (a resolution, a display coming or going, a wake), whether the
// desktop pet is lost or out of place. Pure, on frames; 2 points of tolerance throughout.
namespace DesktopPetScreenRecoveryPolicy {
// The checks after a trigger: at 0, 0.2, 0.7, 1.5 and 2.5 s.
const QList<std::chrono::milliseconds>& schedule();
// The same frames in any order, each within 2 points.
bool areScreenFramesEquivalent(const QList<QRectF>& a, const QList<QRectF>& b);
// The panel meets no screen.
bool shouldRecoverDesktopPet(const QRectF& panel, const QList<QRectF>& screens);
// The panel is more than 2 points from where it should be.
bool shouldRealignDesktopPet(const QRectF& panel, const QRectF& expected);
} // namespace DesktopPetScreenRecoveryPolicy

} // namespace olvu
