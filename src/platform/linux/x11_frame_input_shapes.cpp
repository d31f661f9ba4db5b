/*
 * Keeps an input region per window and applies it through XFixes to the window and to a borderless
 * frame around it. A call to set() stores the region and applies it at once; the native event
 * filter then watches for reparenting and applies the stored region to the new frame. Frames and
 * parents are cached from replies and events, so the server is asked only when neither is known.
 * The filter does nothing until the first set() hands it a connection.
 */
#include "platform/linux/x11_frame_input_shapes.h"

#include <QCoreApplication>

#include <xcb/xfixes.h>

#include <cstdlib>
#include <vector>

namespace olvu {

namespace {
// XFixes names the input shape kind 2 (ShapeInput of the SHAPE extension).
constexpr xcb_shape_kind_t kInputShape = 2;

using Frame = X11FrameInputShapes::Frame;

// The frame around a borderless window: its parent, unless that is the root or larger than
// the window (a decorated frame keeps its own input).
// `parent`, when known, spares asking for it.
std::optional<Frame> borderlessFrameOf(xcb_connection_t* c, xcb_window_t id,
                                       std::optional<xcb_window_t> parent) {
  if (!parent) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
    if (!tree) return std::nullopt;
    // XCB_NONE stands for "directly under the root", which has no frame to shape.
    parent = tree->parent == tree->root ? XCB_NONE : tree->parent;
    free(tree);
  }
  if (*parent == XCB_NONE) return std::nullopt;
  // Both asked at once: one round trip.
  const xcb_get_geometry_cookie_t ownCookie = xcb_get_geometry(c, id);
  const xcb_get_geometry_cookie_t outerCookie = xcb_get_geometry(c, *parent);
  xcb_get_geometry_reply_t* own = xcb_get_geometry_reply(c, ownCookie, nullptr);
  xcb_get_geometry_reply_t* outer = xcb_get_geometry_reply(c, outerCookie, nullptr);
  std::optional<Frame> frame;
  // With no border, a 200x100 window accepts a 200x100 parent but not a 200x124 one with a title
  // bar. A border of 1 raises the limit to 202x102. If either reply is missing, the result is no
  // frame.
  if (own && outer && outer->width <= own->width + 2 * own->border_width &&
      outer->height <= own->height + 2 * own->border_width)
    frame = Frame{*parent, own->x, own->y};
  free(own);
  free(outer);
  return frame;
}
} // namespace

X11FrameInputShapes::X11FrameInputShapes() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->installNativeEventFilter(this);
}

X11FrameInputShapes::~X11FrameInputShapes() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

void X11FrameInputShapes::set(xcb_connection_t* c, xcb_window_t window,
                              const std::optional<QRegion>& region, qreal ratio) {
  connection_ = c;
  Shape& shape = shapes_[window];
  // Kept even when there is no region, so that a later frame has its input shape reset too.
  shape = Shape{region, ratio};
  apply(c, window, shape, true);
}

std::optional<X11FrameInputShapes::Frame> X11FrameInputShapes::frameOf(xcb_connection_t* c,
                                                                       xcb_window_t window) {
  // A stored nullopt is an answer as well: the window is known to have no frame and is not asked
  // about again.
  if (const auto known = frames_.find(window); known != frames_.end()) return known->second;
  const auto parent = parents_.find(window);
  const std::optional<Frame> frame = borderlessFrameOf(
      c, window, parent != parents_.end() ? std::optional(parent->second) : std::nullopt);
  frames_[window] = frame;
  return frame;
}

void X11FrameInputShapes::apply(xcb_connection_t* c, xcb_window_t window, const Shape& shape,
                                bool withWindow) {
  const std::optional<Frame> frame = frameOf(c, window);
  if (!shape.region) {
    // XCB_NONE removes the input shape, so the whole window takes input. An empty region is
    // different: it yields no rectangles below, and no input at all.
    if (withWindow) xcb_xfixes_set_window_shape_region(c, window, kInputShape, 0, 0, XCB_NONE);
    if (frame) xcb_xfixes_set_window_shape_region(c, frame->window, kInputShape, 0, 0, XCB_NONE);
    xcb_flush(c);
    return;
  }
  std::vector<xcb_rectangle_t> rects;
  for (const QRect& r : *shape.region) {
    const qreal k = shape.ratio;
    // From the region's units to device pixels: at ratio 1.5, a 30x20 rectangle at (10, 4) becomes
    // 45x30 at (15, 6).
    rects.push_back({int16_t(qRound(r.x() * k)), int16_t(qRound(r.y() * k)),
                     uint16_t(qRound(r.width() * k)), uint16_t(qRound(r.height() * k))});
  }
  const xcb_xfixes_region_t region = xcb_generate_id(c);
  xcb_xfixes_create_region(c, region, uint32_t(rects.size()), rects.data());
  if (withWindow) xcb_xfixes_set_window_shape_region(c, window, kInputShape, 0, 0, region);
  // The frame has its own origin, so the region is shifted by the window's place in it: with the
  // window at (2, 3), a rectangle at (0, 0) lands at (2, 3).
  if (frame)
    xcb_xfixes_set_window_shape_region(c, frame->window, kInputShape, frame->x, frame->y, region);
  // The server has copied the region into the shapes by now, so its id can go.
  xcb_xfixes_destroy_region(c, region);
  xcb_flush(c);
}

bool X11FrameInputShapes::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (!connection_ || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<xcb_generic_event_t*>(message);
  // The top bit only marks events sent by another client with SendEvent.
  const uint8_t type = event->response_type & 0x7f;
  xcb_window_t window = XCB_NONE;
  if (type == XCB_REPARENT_NOTIFY) {
    // The new parent comes with the event: it need not be asked for, and a window put back
    // under the root (unmapped by the window manager) has no frame.
    const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
    window = reparent->window;
    // The cached frame belongs to the old parent; left in place, frameOf() would return it.
    frames_.erase(window);
    bool underRoot = false;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection_)); it.rem;
         xcb_screen_next(&it))
      underRoot = underRoot || it.data->root == reparent->parent;
    if (underRoot) {
      frames_[window] = std::nullopt;
      parents_.erase(window);
    } else {
      // Noted even for windows without a shape yet, so a later set() can skip the tree query.
      parents_[window] = reparent->parent;
    }
  } else if (type == XCB_DESTROY_NOTIFY) {
    const xcb_window_t gone = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
    // X can give the id of a destroyed window to a new one, which must not inherit these entries.
    shapes_.erase(gone);
    frames_.erase(gone);
    parents_.erase(gone);
  }
  if (window == XCB_NONE) return false;
  const auto found = shapes_.find(window);
  // The window keeps its own input shape across a reparent, so only the new frame is set.
  if (found != shapes_.end()) apply(connection_, window, found->second, false);
  return false;
}

} // namespace olvu
