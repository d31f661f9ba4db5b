#include "platform/linux/x11_window_image_put.h"

#include "platform/linux/x11_connection.h"

#include <QImage>
#include <QRect>
#include <QVariant>
#include <QWindow>

#include <algorithm>

namespace olvu {
namespace {

constexpr const char* kCheckedWindow = "olvu-image-put-window";
constexpr const char* kAccepts = "olvu-image-put-accepts";
constexpr int kPutRequestHeader = 24;

} // namespace

bool X11WindowImagePut::acceptsPixels(xcb_connection_t* c, QWindow& window) {
  const auto id = static_cast<xcb_window_t>(window.winId());
  // Asked once per native window: a window made again gets another id.
  if (window.property(kCheckedWindow).toULongLong() == id)
    return window.property(kAccepts).toBool();
  const X11Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
  // QImage keeps a pixel as one 32-bit word, which the server reads as it is only when its
  // own order is the machine's.
  const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
  const bool serverOrder = xcb_get_setup(c)->image_byte_order ==
                           (littleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST);
  const bool accepts = geometry && geometry->depth == 32 && serverOrder;
  window.setProperty(kCheckedWindow, qulonglong(id));
  window.setProperty(kAccepts, accepts);
  if (accepts && !gc_) {
    gc_ = xcb_generate_id(c);
    xcb_create_gc(c, gc_, id, 0, nullptr);
  }
  return accepts;
}

bool X11WindowImagePut::put(xcb_connection_t* c, QWindow& window, const QImage& image,
                            const QRect& rect) {
  if (!c || !window.handle() || image.format() != QImage::Format_ARGB32_Premultiplied ||
      image.isNull())
    return false;
  if (!acceptsPixels(c, window)) return false;
  const QRect area = rect.intersected(image.rect());
  if (area.isEmpty()) return true;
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
  const auto id = static_cast<xcb_window_t>(window.winId());
  const int x = packed.isNull() ? 0 : area.left();
  for (int row = 0; row < area.height(); row += perRequest) {
    const int count = std::min(perRequest, area.height() - row);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, id, gc_, uint16_t(source.width()), uint16_t(count),
                  int16_t(x), int16_t(area.top() + row), 0, 32, uint32_t(line * count),
                  source.constScanLine(from.y() + row));
  }
  xcb_flush(c);
  return true;
}

} // namespace olvu
