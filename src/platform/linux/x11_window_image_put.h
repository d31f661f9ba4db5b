#pragma once

#include <QHash>
#include <QSet>
#include <QSize>

#include <xcb/xcb.h>

#include <functional>

class QImage;
class QRect;
class QWindow;

namespace olvu {

// Puts premultiplied ARGB pixels straight into a 32-bit deep window on Qt's own connection
// (so they land after the shape and state requests sent before them): a request, no round trip
// after the first (each window is asked about once), no shared buffer to wait for. A window
// of another depth, or a server whose pixels are laid out otherwise, is refused.
//
// Where the server can keep a window's pixels (backing store), it is asked to for these
// windows: a window manager that mirrors the window's shape on its frame then uncovers kept
// pixels, and needs no exposure to have them painted again. The window's own reshaping, done
// right before a put that covers the new shape, is kept from raising one too.
//
// A picture that comes back (a second put naming it by the same number) is sent once into a
// pixmap the server keeps, and shown from there each time after by a copy on the server: an
// animation played again sends a few bytes a frame instead of its pixels. The kept pixmaps stay
// under a fixed budget, the longest unused going first.
class X11WindowImagePut {
public:
  X11WindowImagePut() = default;
  X11WindowImagePut(const X11WindowImagePut&) = delete;
  X11WindowImagePut& operator=(const X11WindowImagePut&) = delete;

  static constexpr qsizetype kKeptBudgetBytes = 12 * 1024 * 1024;

  // `reshape` (may be empty) runs before the put, whatever the result. `keep`, when not 0,
  // names the picture (see above).
  bool put(xcb_connection_t* c, QWindow& window, const QImage& image, const QRect& rect,
           const std::function<void()>& reshape = {}, quint64 keep = 0);
  // The pictures kept on the server, and their bytes.
  qsizetype keptCount() const { return kept_.size(); }
  qsizetype keptBytes() const { return keptBytes_; }

private:
  struct Kept {
    xcb_pixmap_t pixmap = 0;
    QSize size;
    qsizetype bytes = 0;
    quint64 lastUse = 0;
  };
  // The pixmap holding the picture `keep` (`image`), sent now when it is not kept yet; none
  // when the server could not take it.
  const Kept* keptPicture(xcb_connection_t* c, xcb_window_t window, const QImage& image,
                          quint64 keep);
  struct Window {
    bool accepts = false;
    // The server keeps its pixels; the events Qt selected on it (restored after a reshape).
    bool keepsPixels = false;
    uint32_t eventMask = 0;
  };
  // Asked once per native window: a window made again gets another id.
  const Window& windowFor(xcb_connection_t* c, xcb_window_t id);

  QHash<xcb_window_t, Window> windows_;
  QHash<quint64, Kept> kept_;
  // Pictures put once (kept when they come back).
  QSet<quint64> seen_;
  qsizetype keptBytes_ = 0;
  quint64 uses_ = 0;
  // One context serves every 32-bit window of the screen.
  xcb_gcontext_t gc_ = 0;
};

} // namespace olvu
