#pragma once

#include "foundation/error.h"

#include <QImage>
#include <QRect>

namespace olvu {

// Reads the pixels of the desktop. A grab blocks until the display server answered, so it
// runs on a worker; implementations are safe to call from any thread.
class ScreenCapture {
public:
  virtual ~ScreenCapture() = default;

  // The pixels of `devicePixelRect` (device pixels of the whole desktop, the root window's
  // space) as Format_RGB32; an error when the server cannot be reached or the rectangle does
  // not lie inside the desktop. X11 cannot leave a client's own windows out: callers keep
  // theirs outside the rectangle.
  virtual Expected<QImage> grab(const QRect& devicePixelRect) = 0;
  // How many damage reports the server sent since the last call (0 when nothing on screen
  // changed, or when the backend cannot tell: then it answers 1 every time).
  virtual int takeDamageCount() { return 1; }
  // Frees what the backend keeps for later grabs (its buffers), so an idle app holds no
  // desktop-sized memory; the next grab makes them again. Images handed out stay valid.
  virtual void releaseBuffers() {}
};

} // namespace olvu
