#pragma once

#include <xcb/xcb.h>

class QImage;
class QRect;
class QWindow;

namespace olvu {

// Puts premultiplied ARGB pixels straight into a 32-bit deep window on Qt's own connection
// (so they land after the shape and state requests sent before them): a request, no round trip
// after the first (each window's depth is asked once), no shared buffer to wait for. A window
// of another depth, or a server whose pixels are laid out otherwise, is refused.
class X11WindowImagePut {
public:
  X11WindowImagePut() = default;
  X11WindowImagePut(const X11WindowImagePut&) = delete;
  X11WindowImagePut& operator=(const X11WindowImagePut&) = delete;

  bool put(xcb_connection_t* c, QWindow& window, const QImage& image, const QRect& rect);

private:
  bool acceptsPixels(xcb_connection_t* c, QWindow& window);

  // One context serves every 32-bit window of the screen.
  xcb_gcontext_t gc_ = 0;
};

} // namespace olvu
