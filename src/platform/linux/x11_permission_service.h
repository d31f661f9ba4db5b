#pragma once

#include "platform/permission_service.h"

namespace olvu {

class ScreenCapture;

// The session's answer: Wayland by the environment, else a 1x1 grab of the root through
// `capture` must read back. Any thread (the grab waits for the server).
class X11PermissionService final : public PermissionService {
public:
  explicit X11PermissionService(ScreenCapture& capture) : capture_(capture) {}
  Answer screenCaptureAccess() override;

private:
  ScreenCapture& capture_;
};

} // namespace olvu
