#pragma once

#include "platform/pasteboard.h"

#include <xcb/xcb.h>

#include <atomic>
#include <mutex>

namespace olvu {

// State shared by the X11 pasteboard's GUI-side object, its X thread and image readers on
// worker threads. `rawCount` rises the moment a change is seen; `published` holds the contents
// read for a count, with the server time of that change (image reads ask with it), and only
// ever moves to a newer count.
struct X11PasteboardShared {
  std::atomic<int> rawCount{0};
  mutable std::mutex mutex;
  PasteboardState published;
  xcb_timestamp_t publishedTime = XCB_CURRENT_TIME;

  PasteboardState state() const {
    std::lock_guard lock(mutex);
    return published;
  }
  void publish(const PasteboardState& state, xcb_timestamp_t time) {
    std::lock_guard lock(mutex);
    if (state.changeCount < published.changeCount) return;
    published = state;
    publishedTime = time;
  }
};

} // namespace olvu
