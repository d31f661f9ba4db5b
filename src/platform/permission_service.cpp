/*
 * Names the reason when environment variables point to a Wayland session.
 */
#include "platform/permission_service.h"

namespace olvu {

QString x11SessionProblem(const std::function<QString(const char*)>& environment) {
  if (!environment) return {};
  // A non-blank value decides alone, even if XDG_SESSION_TYPE says x11.
  if (!environment("WAYLAND_DISPLAY").trimmed().isEmpty()) return PermissionReason::kWaylandSession;
  if (environment("XDG_SESSION_TYPE")
          .trimmed()
          .compare(QStringLiteral("wayland"), Qt::CaseInsensitive) == 0)
    return PermissionReason::kWaylandSession;
  return {};
}

} // namespace olvu
