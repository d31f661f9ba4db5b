#pragma once

#include "platform/desktop_accessibility_preferences.h"
#include "platform/linux/x11_global_pointer_monitor.h"
#include "platform/panel_window_system.h"

#include <QPointer>

#include <chrono>
#include <memory>

#include <xcb/xcb.h>

class QSocketNotifier;

namespace olvu {

class PortalDesktopSettings;
class X11Connection;
class X11FrameInputShapes;
class X11WindowImagePut;

// Floating panels on X11. States and activation go through Qt's own connection (requests
// only, no round trips); the compositing manager (the owner of _NET_WM_CM_S<n>) is watched
// with XFixes on a connection of our own whose events are read without blocking. The motion
// and transparency preferences follow the desktop's settings portal, with OLVU_REDUCE_MOTION
// and OLVU_REDUCE_TRANSPARENCY standing over it. The pointer is read on the connection of a
// `X11GlobalPointerMonitor` once given one: never waiting in `latestPointerPosition`, at most
// `kPointerWait` in `pointerPosition`; until then through Qt, which waits for the answer.
class X11PanelWindowSystem final : public PanelWindowSystem {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kPointerWait{100};

  explicit X11PanelWindowSystem(QObject* parent = nullptr);
  ~X11PanelWindowSystem() override;

  // Where the pointer is read from.
  void setPointerSource(X11GlobalPointerMonitor* source) { pointerSource_ = source; }

  void prepareFloatingPanel(QWindow* window, bool above) override;
  void setKeptAbove(QWindow* window, bool above) override;
  void activate(QWindow* window, quint32 userTime) override;
  void setInputRegion(QWindow* window, const std::optional<QRegion>& region) override;
  void restack(QWindow* window, QWindow* sibling, bool above) override;
  bool putImage(QWindow* window, const QImage& image, const QRect& rect,
                const std::function<void()>& reshape = {}, quint64 keep = 0) override;
  bool isCompositing() const override { return compositing_; }
  QPointF pointerPosition() const override;
  QPointF latestPointerPosition() const override;
  bool prefersReducedMotion() const override { return preferences_.reducedMotion; }
  bool prefersReducedTransparency() const override { return preferences_.reducedTransparency; }

private:
  void readEvents();
  void refreshPreferences();
  void setCompositing(bool compositing);

  struct Atoms {
    xcb_atom_t state = XCB_ATOM_NONE, above = XCB_ATOM_NONE, sticky = XCB_ATOM_NONE,
               skipTaskbar = XCB_ATOM_NONE, skipPager = XCB_ATOM_NONE, activeWindow = XCB_ATOM_NONE,
               restackWindow = XCB_ATOM_NONE, desktop = XCB_ATOM_NONE;
  };
  Atoms atoms_;
  std::unique_ptr<X11Connection> watch_;
  xcb_atom_t compositorSelection_ = XCB_ATOM_NONE;
  QSocketNotifier* notifier_ = nullptr;
  bool compositing_ = false;
  PortalDesktopSettings* desktopSettings_ = nullptr;
  DesktopAccessibilityPreferences preferences_;
  std::unique_ptr<X11FrameInputShapes> frameInputShapes_;
  std::unique_ptr<X11WindowImagePut> imagePut_;
  QPointer<X11GlobalPointerMonitor> pointerSource_;
};

} // namespace olvu
