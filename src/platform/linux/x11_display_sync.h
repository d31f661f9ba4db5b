#pragma once

namespace olvu {

// Returns once the X server has handled every request Qt's own connection sent before the
// call (one round trip; nothing without an X11 connection). GUI thread.
void waitForQtX11Server();

} // namespace olvu
