#include "features/pet/desktop_pet_frame_cache.h"

#include <cmath>
#include <cstring>

namespace olvu {

namespace {
// Calls `copy(offset in the image's bits, byte count)` for each painted run of `region`, in
// the one order both packing and unpacking use.
template <typename Copy> void forEachRun(const QRegion& region, const QImage& image, Copy copy) {
  const qsizetype line = image.bytesPerLine();
  for (const QRect& rect : region) {
    const qsizetype bytes = qsizetype(rect.width()) * 4;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      copy(qsizetype(y) * line + qsizetype(rect.left()) * 4, bytes);
  }
}
} // namespace

bool DesktopPetFrameCache::keeps(const DesktopPetViewModel& view) {
  if (view.temporaryHide) return false;
  // A mark over a shower or the typing hands moves with them: not the same pictures each time.
  return view.entrance ||
         ((view.reward || view.confirmation) && !view.floatingEmoji && !view.typing);
}

DesktopPetFrameCache::Kept& DesktopPetFrameCache::keptFor(const DesktopPetViewModel& view) {
  return view.entrance ? entrance_ : marks_;
}

const DesktopPetFrameCache::Kept&
DesktopPetFrameCache::keptFor(const DesktopPetViewModel& view) const {
  return view.entrance ? entrance_ : marks_;
}

qsizetype DesktopPetFrameCache::slot(const DesktopPetViewModel& view) {
  const double n =
      std::round((view.entrance ? view.entranceElapsed : view.markElapsed) / kFrameSeconds);
  // Far past the end (a stalled clock) is not kept: the entrance lasts a few hundred frames.
  return std::isfinite(n) && n >= 0 && n < 4096 ? qsizetype(n) : -1;
}

std::optional<QRegion> DesktopPetFrameCache::restore(const DesktopPetViewModel& view, QImage& image,
                                                     quint64* picture) const {
  if (!keeps(view)) return std::nullopt;
  const qsizetype at = slot(view);
  const auto& frames = keptFor(view).frames;
  if (at < 0 || at >= qsizetype(frames.size()) || !frames[size_t(at)]) return std::nullopt;
  const Frame& frame = *frames[size_t(at)];
  if (frame.size != image.size() || frame.ratio != image.devicePixelRatio() ||
      image.format() != QImage::Format_ARGB32_Premultiplied || !frame.view.drawsTheSameAs(view))
    return std::nullopt;
  image.fill(Qt::transparent);
  uchar* bits = image.bits();
  const char* from = frame.pixels.constData();
  forEachRun(frame.region, image, [&](qsizetype offset, qsizetype bytes) {
    std::memcpy(bits + offset, from, size_t(bytes));
    from += bytes;
  });
  if (picture) *picture = frame.picture;
  return frame.region;
}

quint64 DesktopPetFrameCache::keep(const DesktopPetViewModel& view, const QImage& image,
                                   const QRegion& region) {
  // For the run, across every window's frames (GUI thread).
  static quint64 pictures = 0;
  const qsizetype at = slot(view);
  if (!keeps(view) || at < 0 || image.format() != QImage::Format_ARGB32_Premultiplied) return 0;
  Kept& store = keptFor(view);
  if (at >= qsizetype(store.frames.size())) store.frames.resize(size_t(at) + 1);
  std::optional<Frame>& kept = store.frames[size_t(at)];
  const qsizetype replaced = kept ? kept->pixels.size() : 0;
  qsizetype bytes = 0;
  for (const QRect& rect : region)
    bytes += qsizetype(rect.width()) * rect.height() * 4;
  if (store.bytes - replaced + bytes > kBudgetBytes) return 0;
  Frame frame{view, image.size(), image.devicePixelRatio(), region, QByteArray(), ++pictures};
  frame.pixels.resize(bytes);
  char* to = frame.pixels.data();
  const uchar* bits = image.constBits();
  forEachRun(region, image, [&](qsizetype offset, qsizetype count) {
    std::memcpy(to, bits + offset, size_t(count));
    to += count;
  });
  store.bytes += bytes - replaced;
  kept = std::move(frame);
  return kept->picture;
}

void DesktopPetFrameCache::clear() {
  entrance_ = Kept();
  marks_ = Kept();
}

} // namespace olvu
