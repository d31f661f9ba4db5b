/*
 * Grabs the X server on a connection of its own until the destructor or a timer thread, whichever
 * comes first, ungrabs it through letGo, and warps the pointer through another, short-lived
 * connection.
 */
#include "platform/x11_server_hold_fixture.h"

#include "platform/linux/x11_connection.h"

namespace olvu::test {

X11ServerHold::X11ServerHold(std::chrono::milliseconds safety)
    : x11_(std::make_unique<X11Connection>()) {
  if (!x11_->isValid()) return;
  xcb_connection_t* c = x11_->get();
  xcb_grab_server(c);
  // The answer comes under the grab: from here on nobody else is served.
  held_ = X11Reply<xcb_get_input_focus_reply_t>(
              xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) != nullptr;
  safety_ = std::thread([this, safety] {
    std::unique_lock lock(mutex_);
    if (ending_.wait_for(lock, safety, [this] { return ended_; })) return;
    bySafety_ = true;
    // letGo takes the same non-recursive mutex, so keeping it locked here would deadlock.
    lock.unlock();
    letGo();
  });
}

X11ServerHold::~X11ServerHold() {
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  ending_.notify_all();
  // Joined while the members the thread uses still exist; destroying a joinable std::thread would
  // end the program.
  if (safety_.joinable()) safety_.join();
  letGo();
}

void X11ServerHold::letGo() {
  std::lock_guard lock(mutex_);
  if (letGo_ || !x11_->isValid()) return;
  letGo_ = true;
  xcb_connection_t* c = x11_->get();
  xcb_ungrab_server(c);
  // Waiting for a reply flushes the ungrab and returns once the server has handled it.
  X11Reply<xcb_get_input_focus_reply_t>(
      xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void warpPointer(QPoint at) {
  X11Connection x11;
  if (!x11.isValid()) return;
  xcb_connection_t* c = x11.get();
  xcb_warp_pointer(c, XCB_WINDOW_NONE, x11.root(), 0, 0, 0, 0, int16_t(at.x()), int16_t(at.y()));
  X11Reply<xcb_get_input_focus_reply_t>(
      xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace olvu::test
