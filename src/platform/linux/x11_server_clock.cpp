/*
 * Keeps one connection, hidden window and property atom ready, so that each time query costs a
 * single property change and the wait for its event.
 */
#include "platform/linux/x11_server_clock.h"

#include "platform/linux/x11_server_time.h"

namespace olvu {

X11ServerClock::X11ServerClock() {
  if (!connection_.isValid()) return;
  window_ = connection_.createHiddenWindow();
  property_ = connection_.intern("_OLVU_SERVER_TIME");
}

quint32 X11ServerClock::now() {
  if (!connection_.isValid() || window_ == XCB_WINDOW_NONE || property_ == XCB_ATOM_NONE)
    return XCB_CURRENT_TIME;
  return readX11ServerTime(connection_.get(), window_, property_);
}

} // namespace olvu
