#pragma once

#include "platform/linux/x11_connection.h"

#include <QtGlobal>

namespace olvu {

// A fresh X server timestamp for requests that the window manager orders against the user's
// input (activation). Its own connection and hidden window, so Qt's events are never read.
class X11ServerClock {
public:
  X11ServerClock();
  // 0 (CurrentTime) without a display.
  quint32 now();

private:
  X11Connection connection_;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  xcb_atom_t property_ = XCB_ATOM_NONE;
};

} // namespace olvu
