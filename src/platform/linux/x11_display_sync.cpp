#include "platform/linux/x11_display_sync.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace olvu {

void waitForQtX11Server() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return;
  // Requests are handled in order: the answer to this one comes after every earlier one.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace olvu
