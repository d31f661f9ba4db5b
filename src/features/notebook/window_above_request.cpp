/*
 * Asks an X11 window manager to change the stacking state of one window. It looks up the two atoms
 * on Qt's own connection, fills a client message and sends it to the root window. A true result
 * means the request was sent, not that the window manager honoured it.
 */
#include "features/notebook/window_above_request.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace olvu {

namespace {
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
  // Waits for the server's reply, which the caller must free; a failed request has none and yields
  // XCB_ATOM_NONE.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}
} // namespace

bool requestWindowKeptAbove(QWindow& window, bool above) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // The handle is checked before winId(), which would otherwise create the native window.
  if (!x11 || !x11->connection() || !window.handle()) return false;
  xcb_connection_t* connection = x11->connection();
  const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
  const xcb_atom_t keptAbove = internAtom(connection, "_NET_WM_STATE_ABOVE");
  if (state == XCB_ATOM_NONE || keptAbove == XCB_ATOM_NONE) return false;

  xcb_client_message_event_t event;
  std::memset(&event, 0, sizeof event);
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window.winId());
  event.type = state;
  event.data.data32[0] = above ? 1 : 0; // _NET_WM_STATE_ADD / _NET_WM_STATE_REMOVE
  event.data.data32[1] = keptAbove;
  event.data.data32[2] = 0;
  event.data.data32[3] = 1; // a normal application's request
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  // xcb buffers requests, so without the flush this one could sit unsent.
  xcb_flush(connection);
  return true;
}

} // namespace olvu
