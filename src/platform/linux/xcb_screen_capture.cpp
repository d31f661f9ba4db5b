#include "platform/linux/xcb_screen_capture.h"

#include "platform/linux/x11_connection.h"

#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

namespace olvu {

namespace {

Expected<QImage> failure(qint64 code, const QString& description) {
  return makeError(QStringLiteral("ScreenCapture"), code, description);
}

// Copies Z-pixmap rows of 32 bits per pixel into an opaque RGB32 image.
QImage imageFromPixels(const uint8_t* data, int width, int height, int stride) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    const auto* source = reinterpret_cast<const quint32*>(data + qsizetype(y) * stride);
    auto* target = reinterpret_cast<quint32*>(image.scanLine(y));
    for (int x = 0; x < width; ++x)
      target[x] = source[x] | 0xff000000u;
  }
  return image;
}

} // namespace

struct XcbScreenCapture::State {
  X11Connection connection;
  bool shmChecked = false;
  bool shmAvailable = false;
  bool lastUsedShm = false;
  xcb_shm_seg_t segment = 0;
  void* address = nullptr;
  size_t segmentSize = 0;
  bool damageChecked = false;
  bool damageAvailable = false;
  xcb_damage_damage_t damage = 0;

  ~State() { releaseSegment(); }

  void releaseSegment() {
    if (!address) return;
    xcb_shm_detach(connection.get(), segment);
    xcb_flush(connection.get());
    shmdt(address);
    address = nullptr;
    segmentSize = 0;
  }

  bool ensureSegment(size_t size) {
    if (address && segmentSize >= size) return true;
    releaseSegment();
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* mapped = shmat(id, nullptr, 0);
    if (mapped == reinterpret_cast<void*>(-1)) {
      shmctl(id, IPC_RMID, nullptr);
      return false;
    }
    segment = xcb_generate_id(connection.get());
    X11Reply<xcb_generic_error_t> error(xcb_request_check(
        connection.get(), xcb_shm_attach_checked(connection.get(), segment, id, 0)));
    // Marked for removal once both sides are attached: the segment goes with the last detach,
    // even when the process dies.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
      shmdt(mapped);
      return false;
    }
    address = mapped;
    segmentSize = size;
    return true;
  }

  void checkSharedMemory() {
    if (shmChecked) return;
    shmChecked = true;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(connection.get(), &xcb_shm_id);
    if (!ext || !ext->present) return;
    X11Reply<xcb_shm_query_version_reply_t> version(xcb_shm_query_version_reply(
        connection.get(), xcb_shm_query_version(connection.get()), nullptr));
    shmAvailable = version != nullptr;
  }

  Expected<QImage> grabShared(const QRect& r) {
    const size_t size = size_t(r.width()) * size_t(r.height()) * 4;
    if (!ensureSegment(size)) return failure(2, QStringLiteral("shared memory unavailable"));
    xcb_generic_error_t* rawError = nullptr;
    X11Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        connection.get(),
        xcb_shm_get_image(connection.get(), connection.root(), int16_t(r.x()), int16_t(r.y()),
                          uint16_t(r.width()), uint16_t(r.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                          segment, 0),
        &rawError));
    X11Reply<xcb_generic_error_t> error(rawError);
    if (!reply || error) return failure(3, QStringLiteral("the server refused the grab"));
    return imageFromPixels(static_cast<const uint8_t*>(address), r.width(), r.height(),
                           r.width() * 4);
  }

  Expected<QImage> grabPlain(const QRect& r) {
    xcb_generic_error_t* rawError = nullptr;
    X11Reply<xcb_get_image_reply_t> reply(
        xcb_get_image_reply(connection.get(),
                            xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP,
                                          connection.root(), int16_t(r.x()), int16_t(r.y()),
                                          uint16_t(r.width()), uint16_t(r.height()), ~0u),
                            &rawError));
    X11Reply<xcb_generic_error_t> error(rawError);
    if (!reply || error) return failure(3, QStringLiteral("the server refused the grab"));
    const int length = xcb_get_image_data_length(reply.get());
    if (length < r.width() * r.height() * 4)
      return failure(4, QStringLiteral("unexpected pixel format"));
    return imageFromPixels(xcb_get_image_data(reply.get()), r.width(), r.height(),
                           length / r.height());
  }
};

XcbScreenCapture::XcbScreenCapture() = default;
XcbScreenCapture::~XcbScreenCapture() = default;

Expected<QImage> XcbScreenCapture::grab(const QRect& r) {
  std::lock_guard lock(mutex_);
  if (!state_) state_ = std::make_unique<State>();
  State& s = *state_;
  if (!s.connection.isValid() || xcb_connection_has_error(s.connection.get()))
    return failure(1, QStringLiteral("no connection to the X server"));
  xcb_screen_t* screen = s.connection.screen();
  const QRect desktop(0, 0, screen->width_in_pixels, screen->height_in_pixels);
  if (r.isEmpty() || !desktop.contains(r))
    return failure(5, QStringLiteral("the rectangle lies outside the desktop"));
  if (screen->root_depth != 24 && screen->root_depth != 32)
    return failure(4, QStringLiteral("unexpected pixel format"));
  s.checkSharedMemory();
  if (s.shmAvailable) {
    Expected<QImage> image = s.grabShared(r);
    s.lastUsedShm = image.has_value();
    if (image) return image;
  }
  s.lastUsedShm = false;
  return s.grabPlain(r);
}

int XcbScreenCapture::takeDamageCount() {
  std::lock_guard lock(mutex_);
  if (!state_) state_ = std::make_unique<State>();
  State& s = *state_;
  xcb_connection_t* c = s.connection.get();
  if (!s.connection.isValid() || xcb_connection_has_error(c)) return 1;
  if (!s.damageChecked) {
    s.damageChecked = true;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!ext || !ext->present) return 1;
    X11Reply<xcb_damage_query_version_reply_t> version(
        xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    if (!version) return 1;
    s.damage = xcb_generate_id(c);
    xcb_damage_create(c, s.damage, s.connection.root(), XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(c);
    s.damageAvailable = true;
    return 1; // nothing is known about the time before the object existed
  }
  if (!s.damageAvailable) return 1;
  const uint8_t damageNotify = xcb_get_extension_data(c, &xcb_damage_id)->first_event;
  int count = 0;
  while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
    if ((event->response_type & 0x7f) == damageNotify + XCB_DAMAGE_NOTIFY) ++count;
    std::free(event);
  }
  // Emptied again, so the next change sends a new report.
  xcb_damage_subtract(c, s.damage, XCB_NONE, XCB_NONE);
  xcb_flush(c);
  return count;
}

bool XcbScreenCapture::usesSharedMemory() {
  std::lock_guard lock(mutex_);
  return state_ && state_->lastUsedShm;
}

} // namespace olvu
