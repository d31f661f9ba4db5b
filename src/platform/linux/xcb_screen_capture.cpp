#include "platform/linux/xcb_screen_capture.h"

#include "foundation/first_write.h"
#include "platform/linux/x11_connection.h"

#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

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

// Sets the padding byte of 32-bit Z-pixmap rows, which Format_RGB32 needs opaque (in bands
// side by side: a display's worth is the first touch of the segment's pages on this side).
void makeOpaque(uint8_t* data, qsizetype bytes) {
  inBands(size_t(bytes), [data](size_t begin, size_t end) {
    auto* pixels = reinterpret_cast<quint32*>(data + begin);
    const size_t count = (end - begin) / 4;
    for (size_t i = 0; i < count; ++i)
      pixels[i] |= 0xff000000u;
  });
}

// One shared-memory segment. An image handed out keeps it (and marks it busy) until the
// image's last copy is gone; then the next grab fills the same, already mapped pages.
struct Segment {
  xcb_shm_seg_t id = 0;
  void* address = nullptr;
  size_t size = 0;
  std::atomic<bool> busy{false};
  ~Segment() {
    if (address) shmdt(address);
  }
};

void releaseSegment(void* info) {
  auto* holder = static_cast<std::shared_ptr<Segment>*>(info);
  (*holder)->busy.store(false, std::memory_order_release);
  delete holder;
}

// Images that may keep a segment at once (the frozen displays of a capture and a few
// frames); past that a grab copies its pixels out.
constexpr size_t kMaxSegments = 4;

// A grab this large comes in strips through two small kept segments, into memory of its own.
// The X server's first write into a fresh segment makes its mapping page by page (seconds for
// an 8000 x 4000 screen on a loaded virtual machine, on the server's one thread); small
// segments are mapped once, and the picture's own memory is made on several threads, in huge
// pages where the system allows.
constexpr size_t kStripGrabBytes = size_t(48) << 20;
constexpr size_t kStripBytes = size_t(8) << 20;
constexpr size_t kHugePage = size_t(2) << 20;

// Memory of its own for a picture grabbed in strips.
struct PictureMemory {
  void* address = nullptr;
  size_t size = 0;
  ~PictureMemory() { munmap(address, size); }
};

PictureMemory* makePictureMemory(size_t bytes) {
  const size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED) return nullptr;
  madvise(address, size, MADV_HUGEPAGE);
  return new PictureMemory{address, size};
}

// The memory of the last picture let go, kept for the next grab in strips until the buffers
// are released: a later capture then writes pages already made. Shared by the capture and the
// pictures it handed out (either may go first). Any thread.
struct SparePicture {
  std::mutex mutex;
  std::unique_ptr<PictureMemory> kept;
  bool open = true;

  // Kept memory of at least `bytes` (nothing to make), else fresh memory first written.
  std::unique_ptr<PictureMemory> take(size_t bytes) {
    {
      std::lock_guard lock(mutex);
      if (kept && kept->size >= bytes) return std::move(kept);
    }
    std::unique_ptr<PictureMemory> memory(makePictureMemory(bytes));
    if (memory) zeroInBands(memory->address, memory->size);
    return memory;
  }
  void giveBack(std::unique_ptr<PictureMemory> memory) {
    std::lock_guard lock(mutex);
    if (open) kept = std::move(memory);
  }
  void release() {
    std::lock_guard lock(mutex);
    kept.reset();
  }
  void close() {
    std::lock_guard lock(mutex);
    open = false;
    kept.reset();
  }
};

struct HeldPicture {
  std::unique_ptr<PictureMemory> memory;
  std::shared_ptr<SparePicture> spare;
};

void releaseHeldPicture(void* info) {
  auto* held = static_cast<HeldPicture*>(info);
  held->spare->giveBack(std::move(held->memory));
  delete held;
}

// Copies `rows` Z-pixmap rows (32 bits a pixel) with their padding byte made opaque.
void copyOpaque(const uint8_t* source, uint8_t* target, size_t bytes) {
  const auto* from = reinterpret_cast<const quint32*>(source);
  auto* to = reinterpret_cast<quint32*>(target);
  for (size_t i = 0, count = bytes / 4; i < count; ++i)
    to[i] = from[i] | 0xff000000u;
}

} // namespace

struct XcbScreenCapture::State {
  X11Connection connection;
  bool shmChecked = false;
  bool shmAvailable = false;
  bool lastUsedShm = false;
  std::vector<std::shared_ptr<Segment>> segments;
  // The two segments strips of a large grab come through (made at its first).
  std::shared_ptr<Segment> strips[2];
  std::shared_ptr<SparePicture> spare = std::make_shared<SparePicture>();
  bool damageChecked = false;
  bool damageAvailable = false;
  xcb_damage_damage_t damage = 0;

  ~State() {
    // No connection (no display, or the server refused): nothing was attached.
    spare->close();
    if (!connection.isValid()) return;
    for (const auto& segment : segments)
      xcb_shm_detach(connection.get(), segment->id);
    for (const auto& segment : strips)
      if (segment) xcb_shm_detach(connection.get(), segment->id);
    xcb_flush(connection.get());
  }

  std::shared_ptr<Segment> makeSegment(size_t size) {
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) return nullptr;
    void* mapped = shmat(id, nullptr, 0);
    if (mapped == reinterpret_cast<void*>(-1)) {
      shmctl(id, IPC_RMID, nullptr);
      return nullptr;
    }
    // The pages made here, on several threads at once, before the server writes them: a
    // display's worth of fresh pages is most of a first grab's time, and the server (one
    // thread, which every client waits for meanwhile) would otherwise make them one by one.
    // Only a real write makes them on a virtual machine (the host backs a page at its first
    // write, `MADV_POPULATE_WRITE` or not).
    zeroInBands(mapped, size);
    auto segment = std::make_shared<Segment>();
    segment->address = mapped;
    segment->size = size;
    segment->id = xcb_generate_id(connection.get());
    X11Reply<xcb_generic_error_t> error(xcb_request_check(
        connection.get(), xcb_shm_attach_checked(connection.get(), segment->id, id, 0)));
    // Marked for removal once both sides are attached: the segment goes with the last detach,
    // even when the process dies.
    shmctl(id, IPC_RMID, nullptr);
    if (error) return nullptr;
    return segment;
  }

  void dropSegment(std::vector<std::shared_ptr<Segment>>::iterator it) {
    xcb_shm_detach(connection.get(), (*it)->id);
    xcb_flush(connection.get());
    segments.erase(it);
  }

  // A free segment of at least `size` bytes (the smallest such), marked busy; none when every
  // kept segment is taken.
  std::shared_ptr<Segment> takeSegment(size_t size) {
    std::shared_ptr<Segment> best;
    for (const auto& segment : segments)
      if (!segment->busy.load(std::memory_order_acquire) && segment->size >= size &&
          (!best || segment->size < best->size))
        best = segment;
    if (!best) {
      if (segments.size() >= kMaxSegments) {
        // A free one too small gives way to one that fits.
        const auto small = std::find_if(segments.begin(), segments.end(), [](const auto& s) {
          return !s->busy.load(std::memory_order_acquire);
        });
        if (small == segments.end()) return nullptr;
        dropSegment(small);
      }
      best = makeSegment(size);
      if (!best) return nullptr;
      segments.push_back(best);
    }
    best->busy.store(true, std::memory_order_relaxed);
    return best;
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

  // Straight into a kept segment, and the image is that segment: no copy on either side.
  std::optional<Expected<QImage>> grabShared(const QRect& r) {
    const size_t size = size_t(r.width()) * size_t(r.height()) * 4;
    std::shared_ptr<Segment> segment = takeSegment(size);
    if (!segment) return std::nullopt;
    xcb_generic_error_t* rawError = nullptr;
    X11Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        connection.get(),
        xcb_shm_get_image(connection.get(), connection.root(), int16_t(r.x()), int16_t(r.y()),
                          uint16_t(r.width()), uint16_t(r.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                          segment->id, 0),
        &rawError));
    X11Reply<xcb_generic_error_t> error(rawError);
    if (!reply || error) {
      segment->busy.store(false, std::memory_order_release);
      return failure(3, QStringLiteral("the server refused the grab"));
    }
    auto* pixels = static_cast<uint8_t*>(segment->address);
    makeOpaque(pixels, qsizetype(size));
    return QImage(pixels, r.width(), r.height(), r.width() * 4, QImage::Format_RGB32,
                  releaseSegment, new std::shared_ptr<Segment>(segment));
  }

  xcb_shm_get_image_cookie_t requestStrip(const QRect& r, int top, int rows, const Segment& into) {
    return xcb_shm_get_image(connection.get(), connection.root(), int16_t(r.x()),
                             int16_t(r.y() + top), uint16_t(r.width()), uint16_t(rows), ~0u,
                             XCB_IMAGE_FORMAT_Z_PIXMAP, into.id, 0);
  }

  // A large grab, strip by strip, two under way at once; the picture's memory is made while
  // the server fills the first strips.
  std::optional<Expected<QImage>> grabInStrips(const QRect& r) {
    const size_t rowBytes = size_t(r.width()) * 4;
    const int rowsPerStrip = int(std::max<size_t>(1, kStripBytes / rowBytes));
    for (auto& strip : strips)
      if (!strip) {
        strip = makeSegment(size_t(rowsPerStrip) * rowBytes);
        if (!strip) return std::nullopt;
      }
    if (strips[0]->size < size_t(rowsPerStrip) * rowBytes ||
        strips[1]->size < size_t(rowsPerStrip) * rowBytes) {
      // Strips of a wider grab than the one they were made for.
      for (auto& strip : strips) {
        xcb_shm_detach(connection.get(), strip->id);
        strip = makeSegment(size_t(rowsPerStrip) * rowBytes);
        if (!strip) return std::nullopt;
      }
    }
    const int count = (r.height() + rowsPerStrip - 1) / rowsPerStrip;
    const auto rowsOf = [&](int i) {
      return std::min(rowsPerStrip, r.height() - i * rowsPerStrip);
    };
    xcb_shm_get_image_cookie_t pending[2];
    int issued = std::min(count, 2);
    for (int i = 0; i < issued; ++i)
      pending[i] = requestStrip(r, i * rowsPerStrip, rowsOf(i), *strips[i]);
    xcb_flush(connection.get());
    std::unique_ptr<PictureMemory> memory = spare->take(rowBytes * size_t(r.height()));
    bool refused = !memory;
    // Every strip asked for is answered before the grab returns, refused or not.
    for (int i = 0; i < issued; ++i) {
      xcb_generic_error_t* rawError = nullptr;
      X11Reply<xcb_shm_get_image_reply_t> reply(
          xcb_shm_get_image_reply(connection.get(), pending[i % 2], &rawError));
      X11Reply<xcb_generic_error_t> error(rawError);
      refused = refused || !reply || error;
      if (refused) continue;
      copyOpaque(static_cast<const uint8_t*>(strips[i % 2]->address),
                 static_cast<uint8_t*>(memory->address) + size_t(i) * rowsPerStrip * rowBytes,
                 size_t(rowsOf(i)) * rowBytes);
      if (issued < count) {
        pending[issued % 2] =
            requestStrip(r, issued * rowsPerStrip, rowsOf(issued), *strips[issued % 2]);
        ++issued;
      }
    }
    if (refused) {
      if (memory) spare->giveBack(std::move(memory));
      return failure(3, QStringLiteral("the server refused the grab"));
    }
    auto* pixels = static_cast<uchar*>(memory->address);
    return QImage(pixels, r.width(), r.height(), int(rowBytes), QImage::Format_RGB32,
                  releaseHeldPicture, new HeldPicture{std::move(memory), spare});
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
    const bool large = size_t(r.width()) * size_t(r.height()) * 4 >= kStripGrabBytes;
    if (std::optional<Expected<QImage>> image = large ? s.grabInStrips(r) : s.grabShared(r)) {
      s.lastUsedShm = image->has_value();
      if (*image) return std::move(*image);
    }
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

void XcbScreenCapture::releaseBuffers() {
  std::lock_guard lock(mutex_);
  if (!state_) return;
  State& s = *state_;
  while (!s.segments.empty())
    s.dropSegment(s.segments.begin());
  s.spare->release();
  // Strips exist only where a connection made them.
  for (auto& strip : s.strips)
    if (strip) {
      xcb_shm_detach(s.connection.get(), strip->id);
      xcb_flush(s.connection.get());
      strip.reset();
    }
}

int XcbScreenCapture::keptSegmentCount() {
  std::lock_guard lock(mutex_);
  if (!state_) return 0;
  return int(state_->segments.size()) + (state_->strips[0] ? 1 : 0) + (state_->strips[1] ? 1 : 0);
}

qint64 XcbScreenCapture::keptSegmentBytes() {
  std::lock_guard lock(mutex_);
  if (!state_) return 0;
  qint64 bytes = 0;
  for (const auto& segment : state_->segments)
    bytes += qint64(segment->size);
  for (const auto& segment : state_->strips)
    if (segment) bytes += qint64(segment->size);
  return bytes;
}

qint64 XcbScreenCapture::keptPictureBytes() {
  std::lock_guard lock(mutex_);
  if (!state_) return 0;
  std::lock_guard spareLock(state_->spare->mutex);
  return state_->spare->kept ? qint64(state_->spare->kept->size) : 0;
}

bool XcbScreenCapture::usesSharedMemory() {
  std::lock_guard lock(mutex_);
  return state_ && state_->lastUsedShm;
}

} // namespace olvu
