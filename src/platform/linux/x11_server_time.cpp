/*
 * Obtains a timestamp by provoking a property event on the caller's window and waiting for it,
 * passing unrelated events on.
 */
#include "platform/linux/x11_server_time.h"

#include "platform/linux/x11_connection.h"

namespace olvu {

xcb_timestamp_t readX11ServerTime(xcb_connection_t* connection, xcb_window_t window,
                                  xcb_atom_t property, const X11EventSink& otherEvents) {
  xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, property, XCB_ATOM_INTEGER, 32, 0,
                      nullptr);
  // Requests sit in a local buffer until flushed; the wait would otherwise run for an event not
  // yet asked for.
  xcb_flush(connection);
  // Fixed before the loop, so a stream of unrelated events cannot prolong the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    X11Reply<xcb_generic_event_t> event(waitForX11Event(connection, deadline, {}));
    if (!event) return XCB_CURRENT_TIME;
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
      if (notify->window == window && notify->atom == property) return notify->time;
    }
    if (otherEvents) otherEvents(event.get());
  }
}

} // namespace olvu
