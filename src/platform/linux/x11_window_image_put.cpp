#include "platform/linux/x11_window_image_put.h"

#include "platform/linux/x11_connection.h"

#include <QImage>
#include <QRect>
#include <QWindow>

#include <algorithm>

namespace olvu {
namespace {

constexpr int kPutRequestHeader = 24;

xcb_screen_t* screenOf(xcb_connection_t* c, xcb_window_t root) {
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it))
    if (it.data->root == root) return it.data;
  return nullptr;
}

} // namespace

const X11WindowImagePut::Window& X11WindowImagePut::windowFor(xcb_connection_t* c,
                                                              xcb_window_t id) {
  if (const auto known = windows_.constFind(id); known != windows_.constEnd()) return *known;
  // Both asked at once: one round trip.
  const auto geometryCookie = xcb_get_geometry(c, id);
  const auto attributesCookie = xcb_get_window_attributes(c, id);
  const X11Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(c, geometryCookie, nullptr));
  const X11Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
  // QImage keeps a pixel as one 32-bit word, which the server reads as it is only when its
  // own order is the machine's.
  const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
  const bool serverOrder = xcb_get_setup(c)->image_byte_order ==
                           (littleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST);
  Window window;
  window.accepts = geometry && geometry->depth == 32 && serverOrder;
  if (window.accepts && !gc_) {
    gc_ = xcb_generate_id(c);
    xcb_create_gc(c, gc_, id, 0, nullptr);
  }
  const xcb_screen_t* screen = geometry ? screenOf(c, geometry->root) : nullptr;
  if (window.accepts && attributes && screen &&
      screen->backing_stores != XCB_BACKING_STORE_NOT_USEFUL) {
    const uint32_t keep = XCB_BACKING_STORE_WHEN_MAPPED;
    xcb_change_window_attributes(c, id, XCB_CW_BACKING_STORE, &keep);
    window.keepsPixels = true;
    window.eventMask = attributes->your_event_mask;
  }
  return *windows_.insert(id, window);
}

bool X11WindowImagePut::put(xcb_connection_t* c, QWindow& qtWindow, const QImage& image,
                            const QRect& rect, const std::function<void()>& reshape) {
  const bool usable = c && qtWindow.handle() &&
                      image.format() == QImage::Format_ARGB32_Premultiplied && !image.isNull();
  const auto id = usable ? static_cast<xcb_window_t>(qtWindow.winId()) : xcb_window_t(0);
  const Window* window = usable ? &windowFor(c, id) : nullptr;
  if (!window || !window->accepts) {
    if (reshape) reshape();
    return false;
  }
  if (reshape) {
    // The exposure of a grown shape would only ask again for pixels put right after it.
    const bool hold = window->keepsPixels && (window->eventMask & XCB_EVENT_MASK_EXPOSURE);
    const uint32_t held = window->eventMask & ~uint32_t(XCB_EVENT_MASK_EXPOSURE);
    if (hold) xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &held);
    reshape();
    if (hold) xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &window->eventMask);
  }
  const QRect area = rect.intersected(image.rect());
  if (!area.isEmpty()) {
    // A part narrower than the image is packed first: a frame that changed in a few columns
    // then sends those, not its whole rows.
    const QImage packed = area.width() < image.width() ? image.copy(area) : QImage();
    const QImage& source = packed.isNull() ? image : packed;
    const QPoint from = packed.isNull() ? QPoint(0, area.top()) : QPoint(0, 0);
    // Whole rows of the source, in requests the server takes (a big one only when it offers
    // big requests).
    const qsizetype line = source.bytesPerLine();
    const qsizetype largest = qsizetype(xcb_get_maximum_request_length(c)) * 4 - kPutRequestHeader;
    const int perRequest = int(std::max<qsizetype>(1, largest / line));
    const int x = packed.isNull() ? 0 : area.left();
    for (int row = 0; row < area.height(); row += perRequest) {
      const int count = std::min(perRequest, area.height() - row);
      xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, id, gc_, uint16_t(source.width()),
                    uint16_t(count), int16_t(x), int16_t(area.top() + row), 0, 32,
                    uint32_t(line * count), source.constScanLine(from.y() + row));
    }
  }
  xcb_flush(c);
  return true;
}

} // namespace olvu
