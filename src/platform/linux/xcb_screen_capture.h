#pragma once

#include "platform/screen_capture.h"

#include <memory>
#include <mutex>

namespace olvu {

// Grabs the root window over a connection of its own: MIT-SHM (`xcb_shm_get_image`) where the
// server offers it, else `xcb_get_image`. A shared-memory grab hands out the segment itself as
// the image; the segment is filled again once that image is gone, so a grab touches no fresh
// memory and copies nothing. A grab of a very large rectangle comes in strips through one
// small kept segment into memory of the picture's own instead (the server then maps no
// display-sized segment: page by page, that is seconds of its one thread). Damage reports come from
// an XDamage object on the root, made on the first question. Any thread; one grab at a time.
class XcbScreenCapture final : public ScreenCapture {
public:
  XcbScreenCapture();
  ~XcbScreenCapture() override;

  Expected<QImage> grab(const QRect& devicePixelRect) override;
  int takeDamageCount() override;
  // Detaches every kept segment and frees the kept memory of a picture grabbed in strips;
  // one whose image is still held stays mapped until that image is gone.
  void releaseBuffers() override;
  // Shared-memory segments kept for later grabs, and their bytes together (benchmarks, tests).
  int keptSegmentCount();
  qint64 keptSegmentBytes();
  // The memory of a picture grabbed in strips, let go and kept for the next such grab.
  qint64 keptPictureBytes();
  // Whether the last grab went through shared memory (benchmarks, tests).
  bool usesSharedMemory();

  struct State;

private:
  std::mutex mutex_;
  std::unique_ptr<State> state_;
};

} // namespace olvu
