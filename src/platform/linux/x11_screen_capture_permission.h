#pragma once

#include "platform/screen_capture_permission.h"

namespace olvu {

class ScreenCapture;

// The session's answer: Wayland by the environment, else a 1x1 grab of the root through
// `capture` must read back. Any thread (the grab waits for the server).
class X11ScreenCapturePermission final : public ScreenCapturePermission {
public:
  explicit X11ScreenCapturePermission(ScreenCapture& capture) : capture_(capture) {}
  Answer screenCaptureAccess() override;

private:
  ScreenCapture& capture_;
};

} // namespace olvu
