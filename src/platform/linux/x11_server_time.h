#pragma once

#include "platform/linux/x11_selection_reader.h"

#include <xcb/xcb.h>

namespace olvu {

// The X server's current time, asked the ICCCM way: a zero-length append to `property` of
// `window` (which must select PropertyChange) and the time of the PropertyNotify it causes.
// Selection ownership and requests carry such a time instead of CurrentTime, so that a late
// message can be told from a current one. Other events that arrive meanwhile go to
// `otherEvents`. XCB_CURRENT_TIME when the connection breaks or the server does not answer.
xcb_timestamp_t readX11ServerTime(xcb_connection_t* connection, xcb_window_t window,
                                  xcb_atom_t property, const X11EventSink& otherEvents = {});

} // namespace olvu
