#pragma once

#include <QObject>
#include <QPointF>
#include <QRegion>

#include <functional>
#include <optional>

class QImage;
class QWindow;

namespace olvu {

// What floating panels need from the window system beyond Qt: the summoned-panel states,
// activation that focus-stealing prevention accepts, the compositing manager and the
// desktop's motion and transparency preferences.
class PanelWindowSystem : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

  // Marks an unmapped window as on every desktop and outside task bars and pagers, and above
  // other windows when `above`. Called before each map: window managers drop these states
  // on unmap.
  virtual void prepareFloatingPanel(QWindow* window, bool above) = 0;
  // Keeps a mapped window above others, or stops doing so.
  virtual void setKeptAbove(QWindow* window, bool above) = 0;
  // Asks the window manager to make the window active. `userTime` is the time of the input
  // event that summoned it (0 when unknown).
  virtual void activate(QWindow* window, quint32 userTime) = 0;
  // Where the window takes pointer input, in its own coordinates: elsewhere clicks reach
  // what lies below. None gives the whole window back; an empty region lets everything
  // through.
  virtual void setInputRegion(QWindow* window, const std::optional<QRegion>& region) = 0;
  // Puts a mapped window directly above or below a sibling of the same layer, through the
  // window manager (a window kept above its parent by transiency could not go below it).
  // Nothing while either of them is hidden.
  virtual void restack(QWindow* window, QWindow* sibling, bool above) = 0;
  // Shows the pixels of `image` (premultiplied ARGB at the window's pixel size) in `rect` at
  // the same place in the mapped window at once, without a paint of the window;
  // false when the window cannot take its pixels that way, so that it is painted as usual.
  // `reshape`, when given, sets the window's shape for this image first (it runs whatever the
  // result): `rect` then covers the whole new shape, so where the window system keeps the
  // window's pixels the part a grown shape uncovers needs no exposure to be painted again.
  // `keep`, when not 0, names this very picture (a number never used for other pixels): the
  // window system may keep a copy of it beside the window, and show a later put of the same
  // picture from that copy instead of being sent its pixels again.
  virtual bool putImage(QWindow* window, const QImage& image, const QRect& rect,
                        const std::function<void()>& reshape = {}, quint64 keep = 0) {
    (void)window, (void)image, (void)rect, (void)keep;
    if (reshape) reshape();
    return false;
  }
  // Whether a compositing manager runs, so that windows can be translucent.
  virtual bool isCompositing() const = 0;
  // The pointer position in Qt's global space now (the window system may be waited for
  // briefly).
  virtual QPointF pointerPosition() const = 0;
  // The newest pointer position known, without waiting for the window system: for timer
  // ticks that read the pointer again and again. A newer one is asked for meanwhile, so the
  // next call knows where the pointer went.
  virtual QPointF latestPointerPosition() const { return pointerPosition(); }
  // Desktop preferences; off unless the desktop sets them.
  virtual bool prefersReducedMotion() const = 0;
  virtual bool prefersReducedTransparency() const = 0;

Q_SIGNALS:
  void compositingChanged(bool compositing);
  // Either desktop preference changed.
  void accessibilityPreferencesChanged();
};

} // namespace olvu
