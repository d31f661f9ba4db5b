#pragma once

#include <QAbstractNativeEventFilter>
#include <QRegion>

#include <xcb/xcb.h>

#include <optional>
#include <unordered_map>

namespace olvu {

// Input shapes that hold on the window manager's frame too. A reparenting manager puts each
// borderless window in a frame of its own size and gives that frame the window's bounding
// shape, but some (openbox) not its input shape: the frame would then take the presses the
// window lets through. Each shape is set on the window and on its frame, and set again on the
// new frame whenever the manager reparents the window (which it does after the map).
class X11FrameInputShapes final : public QAbstractNativeEventFilter {
public:
  // A window manager's frame: its id, and the window's place in it.
  struct Frame {
    xcb_window_t window;
    int16_t x, y;
  };

  X11FrameInputShapes();
  ~X11FrameInputShapes() override;

  // None: the whole window takes input.
  void set(xcb_connection_t* c, xcb_window_t window, const std::optional<QRegion>& region,
           qreal devicePixelRatio);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
  struct Shape {
    std::optional<QRegion> region;
    qreal ratio = 1;
  };
  void apply(xcb_connection_t* c, xcb_window_t window, const Shape& shape, bool withWindow);
  // The borderless frame around `window`, asked once and then known until the window is
  // reparented (X reports every change of parent).
  std::optional<Frame> frameOf(xcb_connection_t* c, xcb_window_t window);

  xcb_connection_t* connection_ = nullptr;
  std::unordered_map<xcb_window_t, Shape> shapes_;
  std::unordered_map<xcb_window_t, std::optional<Frame>> frames_;
  // The parent each window was last reparented to, as X reported it.
  std::unordered_map<xcb_window_t, xcb_window_t> parents_;
};

} // namespace olvu
