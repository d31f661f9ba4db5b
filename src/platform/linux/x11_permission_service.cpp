#include "platform/linux/x11_permission_service.h"

#include "platform/screen_capture.h"

#include <QtGlobal>

namespace olvu {

PermissionService::Answer X11PermissionService::screenCaptureAccess() {
  ScreenCaptureSessionFacts facts;
  facts.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
  facts.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
  facts.hasX11Display = !qEnvironmentVariableIsEmpty("DISPLAY");
  // Only asked where it can matter: a Wayland session is denied without a grab.
  if (facts.hasX11Display && facts.waylandDisplay.isEmpty() &&
      facts.sessionType.compare(QStringLiteral("wayland"), Qt::CaseInsensitive) != 0)
    facts.rootReadsBack = capture_.grab(QRect(0, 0, 1, 1)).has_value();
  return olvu::screenCaptureAccess(facts);
}

} // namespace olvu
