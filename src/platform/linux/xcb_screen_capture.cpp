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
#include <array>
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

// A grab this large comes in strips through one small kept segment, into memory of its own.
// The X server's first write into a fresh segment makes its mapping page by page (seconds for
// an 8000 x 4000 screen on a loaded virtual machine, on the server's one thread); small
// segments are mapped once, and the picture's own memory is made on several threads, in huge
// pages where the system allows. Several strips are asked for at once, so the server goes on
// to the next without waiting for this side (on a loaded machine, each wait of the server's
// costs it its turn on a processor).
constexpr size_t kStripGrabBytes = size_t(48) << 20;
constexpr size_t kStripBytes = size_t(2) << 20;
constexpr size_t kStripsInFlight = 4;
constexpr size_t kHugePage = size_t(2) << 20;
// The band a thread takes of a fresh segment's first write (a few MiB): on a loaded machine
// each thread has its share of the processors, and fresh pages are a first grab's most costly
// part.
constexpr size_t kSmallBand = size_t(1) << 20;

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

  // Kept memory of at least `bytes` (its pages made), else fresh memory (`fresh` set).
  std::unique_ptr<PictureMemory> take(size_t bytes, bool& fresh) {
    {
      std::lock_guard lock(mutex);
      fresh = !(kept && kept->size >= bytes);
      if (!fresh) return std::move(kept);
    }
    return std::unique_ptr<PictureMemory>(makePictureMemory(bytes));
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

// Copies Z-pixmap rows (32 bits a pixel) with their padding byte made opaque: sixteen pixels a
// step, then the rest one by one (both buffers start on page boundaries, so the steps are
// aligned). A strip's copy is a grab's only pass over every pixel on this side.
void copyOpaque(const uint8_t* source, uint8_t* target, size_t bytes) {
  using Pixels16 = quint32 __attribute__((vector_size(64)));
  const Pixels16 opaque = Pixels16{} | 0xff000000u;
  const size_t steps = bytes / sizeof(Pixels16);
  const auto* from = reinterpret_cast<const Pixels16*>(source);
  auto* to = reinterpret_cast<Pixels16*>(target);
  for (size_t i = 0; i < steps; ++i)
    to[i] = from[i] | opaque;
  const auto* restFrom = reinterpret_cast<const quint32*>(from + steps);
  auto* restTo = reinterpret_cast<quint32*>(to + steps);
  for (size_t i = 0, count = bytes % sizeof(Pixels16) / 4; i < count; ++i)
    restTo[i] = restFrom[i] | 0xff000000u;
}

} // namespace

struct XcbScreenCapture::State {
  X11Connection connection;
  bool shmChecked = false;
  bool shmAvailable = false;
  bool lastUsedShm = false;
  std::vector<std::shared_ptr<Segment>> segments;
  // The segment strips of a large grab come through, a slot a strip (made at its first).
  std::shared_ptr<Segment> strips;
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
    if (strips) xcb_shm_detach(connection.get(), strips->id);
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
    zeroInBands(mapped, size, kSmallBand);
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

  // Rows `top` .. `top + rows` of `r` into the strips' segment at `offset`.
  xcb_shm_get_image_cookie_t requestStrip(const QRect& r, int top, int rows, size_t offset) {
    return xcb_shm_get_image(connection.get(), connection.root(), int16_t(r.x()),
                             int16_t(r.y() + top), uint16_t(r.width()), uint16_t(rows), ~0u,
                             XCB_IMAGE_FORMAT_Z_PIXMAP, strips->id, uint32_t(offset));
  }

  // A large grab, strip by strip, several under way at once.
  std::optional<Expected<QImage>> grabInStrips(const QRect& r) {
    const size_t rowBytes = size_t(r.width()) * 4;
    const int rowsPerStrip = int(std::max<size_t>(1, kStripBytes / rowBytes));
    // Fresh memory for the picture is first written on threads of its own, from the top, while
    // the strips' segment is made and the server fills the strips; a strip is copied once its
    // rows are written.
    bool fresh = false;
    std::unique_ptr<PictureMemory> memory = spare->take(rowBytes * size_t(r.height()), fresh);
    std::unique_ptr<ZeroingInOrder> making;
    if (memory && fresh) making = std::make_unique<ZeroingInOrder>(memory->address, memory->size);
    const size_t slotBytes = size_t(rowsPerStrip) * rowBytes;
    if (strips && strips->size < kStripsInFlight * slotBytes) {
      // Made for a narrower grab than this one.
      xcb_shm_detach(connection.get(), strips->id);
      strips.reset();
    }
    if (!strips) strips = makeSegment(kStripsInFlight * slotBytes);
    if (!strips) return std::nullopt;
    const int count = (r.height() + rowsPerStrip - 1) / rowsPerStrip;
    const auto rowsOf = [&](int i) {
      return std::min(rowsPerStrip, r.height() - i * rowsPerStrip);
    };
    std::array<xcb_shm_get_image_cookie_t, kStripsInFlight> pending{};
    int issued = std::min(count, int(kStripsInFlight));
    for (int i = 0; i < issued; ++i)
      pending[i] = requestStrip(r, i * rowsPerStrip, rowsOf(i), i * slotBytes);
    xcb_flush(connection.get());
    bool refused = !memory;
    // Every strip asked for is answered before the grab returns, refused or not.
    for (int i = 0; i < issued; ++i) {
      xcb_generic_error_t* rawError = nullptr;
      X11Reply<xcb_shm_get_image_reply_t> reply(
          xcb_shm_get_image_reply(connection.get(), pending[i % kStripsInFlight], &rawError));
      X11Reply<xcb_generic_error_t> error(rawError);
      refused = refused || !reply || error;
      if (refused) continue;
      const size_t offset = size_t(i) * rowsPerStrip * rowBytes;
      const size_t bytes = size_t(rowsOf(i)) * rowBytes;
      if (making) making->waitUntilWritten(offset + bytes);
      copyOpaque(static_cast<const uint8_t*>(strips->address) + i % kStripsInFlight * slotBytes,
                 static_cast<uint8_t*>(memory->address) + offset, bytes);
      if (issued < count) {
        pending[issued % kStripsInFlight] = requestStrip(r, issued * rowsPerStrip, rowsOf(issued),
                                                         issued % kStripsInFlight * slotBytes);
        ++issued;
      }
    }
    // Every page written (the memory may be kept for a later grab).
    making.reset();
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
  if (s.strips) {
    xcb_shm_detach(s.connection.get(), s.strips->id);
    xcb_flush(s.connection.get());
    s.strips.reset();
  }
}

int XcbScreenCapture::keptSegmentCount() {
  std::lock_guard lock(mutex_);
  if (!state_) return 0;
  return int(state_->segments.size()) + (state_->strips ? 1 : 0);
}

qint64 XcbScreenCapture::keptSegmentBytes() {
  std::lock_guard lock(mutex_);
  if (!state_) return 0;
  qint64 bytes = 0;
  for (const auto& segment : state_->segments)
    bytes += qint64(segment->size);
  if (state_->strips) bytes += qint64(state_->strips->size);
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
