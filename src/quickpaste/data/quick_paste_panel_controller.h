#pragma once

#include "quickpaste/data/quick_paste_window.h"

#include <QDateTime>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace olvu {

// The QuickPaste panel's window as the data layer drives it. The model creates it once and
// shows, hides and re-levels it; the window reports its own dismiss requests and frame
// changes back through the handlers the model installs. GUI thread only.
class QuickPastePanelController : public QuickPasteWindow {
public:
  // A request of the window to go down (an outside click, Escape...): "outside-click...",
  // "escape"... The model decides whether and how to hide.
  using DismissHandler = std::function<void(const QString& reason)>;
  // The window was shown, moved or resized: its display (none when it is on none) and frame.
  using FrameChangeHandler =
      std::function<void(const std::optional<DisplayInfo>& screen, const QRectF& frame)>;

  // The family identifier of the panel ("quick-paste"); a show closes other windows of the
  // same family.
  virtual QString panelIdentifier() const = 0;
  // The X window, for activation through the workspace; 0 before the window exists.
  virtual quint32 windowId() const = 0;

  // Hidden for the user through the mounted hide: the window may still be mapped (fading,
  // transparent, click-through) until its delayed order-out.
  virtual bool isLogicallyHidden() const = 0;
  // Outside clicks before this moment do not dismiss the panel.
  virtual QDateTime suppressDismissUntil() const = 0;
  virtual void setSuppressDismissUntil(const QDateTime& until) = 0;
  // The level saved while a card is dragged out of the panel; the card view restores it and
  // clears it when the drag ends.
  virtual std::optional<QuickPasteWindowLevel> levelBeforeCardExternalDrag() const = 0;
  virtual void setLevelBeforeCardExternalDrag(std::optional<QuickPasteWindowLevel> level) = 0;
  // While locked the panel ignores input.
  virtual void setInteractionLocked(bool locked) = 0;

  virtual void setDismissHandler(DismissHandler handler) = 0;
  virtual void setFrameChangeHandler(FrameChangeHandler handler) = 0;

  // Shows or re-shows the panel: cancels a pending delayed order-out, clears the logical
  // hide, makes the window opaque and clickable, closes other windows of the family, installs
  // its key and mouse monitors when missing, applies `contentSize` when given, places the
  // window on its target display, raises it and gives it the keyboard, then reports its
  // display and frame through the frame-change handler.
  virtual void show(std::optional<QSizeF> contentSize) = 0;
  // Hides for the user at once (logically hidden, transparent, click-through, no focus) and
  // orders the window out 0.8 s later unless a show comes first.
  virtual void hideMountedWindow(const QString& identifier) = 0;
  // Clears the logical hide, restores opacity and input, orders the window out at once and
  // removes the key and mouse monitors.
  virtual void hideAndOrderOutImmediately() = 0;
  // Orders the window out at once, leaving the logical state and monitors as they are.
  virtual void orderOut() = 0;
  // Raises a visible window without giving it the keyboard.
  virtual void orderFront() = 0;
  virtual void setContentSize(const QSizeF& size) = 0;
  virtual void removeKeyMonitor() = 0;
  virtual void removeMouseMonitors() = 0;
  // Runs `work` on a later turn, after the first frame of a showing that mapped the window
  // (what that frame does not need waits for it); dropped when `context` is gone by then.
  virtual void afterFirstFrame(QObject* context, std::function<void()> work) {
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
  }
};

// Whether the panel stays up when asked to go down: never while the full-screen browser is
// up; a pinned panel ignores outside clicks unless the lock is armed.
inline bool quickPastePanelIgnoresDismissal(bool fullscreenBrowserVisible, bool pinnedDisplay,
                                            bool lockArmed, const QString& reason) {
  if (fullscreenBrowserVisible) return true;
  return pinnedDisplay && !lockArmed && reason.startsWith(QLatin1String("outside-click"));
}

} // namespace olvu
