#include "platform/linux/x11_window_image_put.h"

#include "platform/linux/x11_connection.h"

#include <QImage>
#include <QRect>
#include <QWindow>

#include <algorithm>

namespace olvu {
namespace {

constexpr int kPutRequestHeader = 24;

// Puts `height` rows of `source` from its row `from` at (x, top) of `drawable`, in requests
// the server takes (a big one only when it offers big requests).
void putRows(xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc, const QImage& source,
             int from, int x, int top, int height) {
  const qsizetype line = source.bytesPerLine();
  const qsizetype largest = qsizetype(xcb_get_maximum_request_length(c)) * 4 - kPutRequestHeader;
  const int perRequest = int(std::max<qsizetype>(1, largest / line));
  for (int row = 0; row < height; row += perRequest) {
    const int count = std::min(perRequest, height - row);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc, uint16_t(source.width()),
                  uint16_t(count), int16_t(x), int16_t(top + row), 0, 32, uint32_t(line * count),
                  source.constScanLine(from + row));
  }
}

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
    // A copy from a kept picture raises no event back.
    const uint32_t noExposures = 0;
    xcb_create_gc(c, gc_, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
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
                            const QRect& rect, const std::function<void()>& reshape, quint64 keep) {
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
  if (area.isEmpty()) {
    // nothing to show
  } else if (const Kept* kept = keep != 0 ? keptPicture(c, id, image, keep) : nullptr) {
    xcb_copy_area(c, kept->pixmap, id, gc_, int16_t(area.left()), int16_t(area.top()),
                  int16_t(area.left()), int16_t(area.top()), uint16_t(area.width()),
                  uint16_t(area.height()));
  } else {
    // A part narrower than the image is packed first: a frame that changed in a few columns
    // then sends those, not its whole rows.
    const QImage packed = area.width() < image.width() ? image.copy(area) : QImage();
    if (packed.isNull())
      putRows(c, id, gc_, image, area.top(), 0, area.top(), area.height());
    else
      putRows(c, id, gc_, packed, 0, area.left(), area.top(), area.height());
  }
  xcb_flush(c);
  return true;
}

const X11WindowImagePut::Kept* X11WindowImagePut::keptPicture(xcb_connection_t* c,
                                                              xcb_window_t window,
                                                              const QImage& image, quint64 keep) {
  const qsizetype bytes = image.sizeInBytes();
  if (bytes > kKeptBudgetBytes / 4) return nullptr;
  if (const auto found = kept_.find(keep); found != kept_.end()) {
    if (found->size == image.size()) {
      found->lastUse = ++uses_;
      return &*found;
    }
    xcb_free_pixmap(c, found->pixmap);
    keptBytes_ -= found->bytes;
    kept_.erase(found);
  }
  // Sent whole only once it comes back: a picture shown once is put as any other.
  if (!seen_.contains(keep)) {
    if (seen_.size() >= 4096) seen_.clear();
    seen_.insert(keep);
    return nullptr;
  }
  while (!kept_.isEmpty() && keptBytes_ + bytes > kKeptBudgetBytes) {
    auto oldest = kept_.begin();
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
      if (it->lastUse < oldest->lastUse) oldest = it;
    xcb_free_pixmap(c, oldest->pixmap);
    keptBytes_ -= oldest->bytes;
    kept_.erase(oldest);
  }
  Kept picture{xcb_generate_id(c), image.size(), bytes, ++uses_};
  // Of the window's depth on its screen: what a copy into the window needs.
  xcb_create_pixmap(c, 32, picture.pixmap, window, uint16_t(image.width()),
                    uint16_t(image.height()));
  putRows(c, picture.pixmap, gc_, image, 0, 0, 0, image.height());
  keptBytes_ += bytes;
  return &*kept_.insert(keep, picture);
}

} // namespace olvu
