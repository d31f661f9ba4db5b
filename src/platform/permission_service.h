#pragma once

#include <QString>

namespace olvu {

// The permissions Olvu needs from the session, as Linux answers them. Screen capture: an X11
// session whose root window reads back may; a Wayland session may not (a grab there shows
// X11 windows only and black elsewhere), nor may a session without a display. Any thread;
// an answer may need one round trip to the display server.
class PermissionService {
public:
  struct Answer {
    bool granted = false;
    QString reason; // why not, for the log; empty when granted
  };
  virtual ~PermissionService() = default;
  virtual Answer screenCaptureAccess() = 0;
};

// The session facts the decision is made from.
struct ScreenCaptureSessionFacts {
  QString sessionType;    // $XDG_SESSION_TYPE
  QString waylandDisplay; // $WAYLAND_DISPLAY
  bool hasX11Display = false;
  bool rootReadsBack = false;
};

// The pure rule: Wayland (by either variable) is denied, then no X display, then a root
// window that does not read back.
PermissionService::Answer screenCaptureAccess(const ScreenCaptureSessionFacts& facts);

} // namespace olvu
