#pragma once

#include "platform/application_identity.h"

#include <QList>
#include <QRect>

namespace olvu {

// One top-level window as the window manager stacks it.
struct WindowListEntry {
  // The window with its frame (client area plus the frame extents), in device pixels of the
  // whole desktop (the root window's space).
  QRect frame;
  qint64 processId = 0;
  ApplicationIdentity application;
  // The window's own title-bar class name, used as the name when no application is known.
  QString ownerName;
  bool isDockOrDesktop = false;
  bool isHidden = false;         // unmapped, minimised or shaded
  bool isOnOtherDesktop = false; // not on the current virtual desktop nor on all of them
  double opacity = 1.0;          // _NET_WM_WINDOW_OPACITY, 1 when unset

  bool operator==(const WindowListEntry&) const = default;
};

// The top-level windows, front first. Reading blocks on the display server: call it off the
// GUI thread.
class WindowList {
public:
  virtual ~WindowList() = default;
  virtual QList<WindowListEntry> windowsFrontToBack() = 0;
};

} // namespace olvu
