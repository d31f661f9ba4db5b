/*
 * Compares panel and screen frames after a screen change to tell whether the pet is lost or merely
 * misplaced. The functions keep no state between calls apart from the constant list of check
 * delays.
 */
#include "features/pet/desktop_pet_screen_recovery_policy.h"

#include <cmath>

namespace olvu::DesktopPetScreenRecoveryPolicy {

namespace {
bool within2(const QRectF& a, const QRectF& b) {
  const QRectF x = a.normalized(), y = b.normalized();
  return std::abs(x.x() - y.x()) <= 2 && std::abs(x.y() - y.y()) <= 2 &&
         std::abs(x.width() - y.width()) <= 2 && std::abs(x.height() - y.height()) <= 2;
}
} // namespace

const QList<std::chrono::milliseconds>& schedule() {
  using std::chrono::milliseconds;
  static const QList<milliseconds> delays{milliseconds(0), milliseconds(200), milliseconds(700),
                                          milliseconds(1500), milliseconds(2500)};
  return delays;
}

bool areScreenFramesEquivalent(const QList<QRectF>& a, const QList<QRectF>& b) {
  if (a.size() != b.size()) return false;
  // Each match is used up, so duplicates must pair one to one: {A, A} against {A, B} fails at the
  // second A.
  QList<QRectF> left = b;
  for (const QRectF& frame : a) {
    bool found = false;
    for (qsizetype i = 0; i < left.size(); ++i)
      if (within2(frame, left[i])) {
        left.removeAt(i);
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

bool shouldRecoverDesktopPet(const QRectF& panel, const QList<QRectF>& screens) {
  if (panel.isEmpty() || screens.isEmpty()) return false;
  // Sharing only an edge gives an empty intersection, so such a panel still counts as lost.
  for (const QRectF& screen : screens)
    if (!panel.normalized().intersected(screen.normalized()).isEmpty()) return false;
  return true;
}

bool shouldRealignDesktopPet(const QRectF& panel, const QRectF& expected) {
  if (panel.isEmpty() || expected.isEmpty()) return false;
  // Each of x, y, width and height has its own tolerance, so a panel 2 points off in both
  // directions stays put.
  return !within2(panel, expected);
}

} // namespace olvu::DesktopPetScreenRecoveryPolicy
