#include "platform/permission_service.h"

namespace olvu {

PermissionService::Answer screenCaptureAccess(const ScreenCaptureSessionFacts& facts) {
  if (facts.sessionType.compare(QStringLiteral("wayland"), Qt::CaseInsensitive) == 0 ||
      !facts.waylandDisplay.isEmpty())
    return {false, QStringLiteral("wayland-session")};
  if (!facts.hasX11Display) return {false, QStringLiteral("no-x11-display")};
  if (!facts.rootReadsBack) return {false, QStringLiteral("root-unreadable")};
  return {true, {}};
}

} // namespace olvu
