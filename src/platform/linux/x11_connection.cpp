/*
 * Opens one xcb connection with its default screen, and interns atoms and creates windows over it;
 * both need a connection that opened.
 */
#include "platform/linux/x11_connection.h"

namespace olvu {

X11Connection::X11Connection() {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    // xcb_connect returns an object even when it fails, which must still be released; the members
    // stay null.
    xcb_disconnect(c);
    return;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  // Screens can only be stepped through in order: screenNumber 1 takes one step.
  for (int i = 0; i < screenNumber && it.rem; ++i)
    xcb_screen_next(&it);
  connection_ = c;
  screen_ = it.data;
}

X11Connection::~X11Connection() {
  if (connection_) xcb_disconnect(connection_);
}

xcb_atom_t X11Connection::intern(const QByteArray& name) const {
  X11Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection_,
      xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.constData()),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t X11Connection::createHiddenWindow() const {
  const xcb_window_t window = xcb_generate_id(connection_);
  const uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
  // The values must follow the order of the mask bits: override-redirect, then event mask. The
  // request is only buffered until a flush or a wait for a reply.
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root, -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                    XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  return window;
}

} // namespace olvu
