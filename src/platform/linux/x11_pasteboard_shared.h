#pragma once

#include "platform/pasteboard.h"

#include <atomic>
#include <mutex>

namespace olvu {

// State shared by the X11 pasteboard's GUI-side object, its X thread and image readers on
// worker threads. `rawCount` rises the moment a change is seen; `published` holds the contents
// read for a count and is replaced only when no newer change came meanwhile.
struct X11PasteboardShared {
  std::atomic<int> rawCount{0};
  mutable std::mutex mutex;
  PasteboardState published;

  PasteboardState state() const {
    std::lock_guard lock(mutex);
    return published;
  }
  // Publishes `contents` for `count` unless a newer change came; true when published.
  bool publishIfCurrent(int count, const PasteboardContents& contents) {
    std::lock_guard lock(mutex);
    if (rawCount.load() != count) return false;
    published = {count, contents};
    return true;
  }
};

} // namespace olvu
