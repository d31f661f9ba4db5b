#pragma once

class QWindow;

namespace olvu {

// Asks the window manager to keep a mapped top-level window above the others, or to stop
// doing so (_NET_WM_STATE_ABOVE through a client message to the root window). Changing Qt's
// window flags instead would unmap and re-create the window, losing its place and focus.
// False when the display is not X11 or the window has no native handle yet.
bool requestWindowKeptAbove(QWindow& window, bool above);

} // namespace olvu
