#include "screenshot/longshot/long_screenshot_stitcher.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace olvu {

namespace {

bool isThirtyTwoBit(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

std::uint64_t rowHash(const std::uint8_t* row, int length) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (int i = 0; i < length; ++i) {
    hash ^= row[i];
    hash *= 1099511628211ULL;
  }
  return hash;
}

} // namespace

std::uint64_t LongScreenshotStitcher::sumOfAbsoluteDifferences(const std::uint8_t* a,
                                                               const std::uint8_t* b, int length) {
  std::uint64_t sum = 0;
  int i = 0;
#if defined(__SSE2__)
  __m128i acc = _mm_setzero_si128();
  for (; i + 16 <= length; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    acc = _mm_add_epi64(acc, _mm_sad_epu8(x, y));
  }
  alignas(16) std::uint64_t lanes[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), acc);
  sum = lanes[0] + lanes[1];
#endif
  for (; i < length; ++i)
    sum += static_cast<std::uint64_t>(std::abs(int(a[i]) - int(b[i])));
  return sum;
}

std::uint64_t LongScreenshotStitcher::templateDetail(const std::uint8_t* bytes, int length) {
  std::array<int, 256> counts{};
  for (int i = 0; i < length; ++i)
    ++counts[bytes[i]];
  const auto background =
      std::uint8_t(std::max_element(counts.begin(), counts.end()) - counts.begin());
  std::uint64_t sum = 0;
  for (int i = 0; i < length; ++i)
    sum += static_cast<std::uint64_t>(std::abs(int(bytes[i]) - int(background)));
  return sum;
}

std::vector<LongScreenshotStitcher::Band> LongScreenshotStitcher::comparisonBands(int frameHeight) {
  const int rows = std::min(frameHeight, comparisonBandRows);
  if (frameHeight - rows <= 0) return {{0, rows}};
  const int span = frameHeight - rows;
  std::vector<int> starts;
  for (int i = 0; i < comparisonBandCount; ++i)
    starts.push_back(static_cast<int>(std::lround(double(span) * i / (comparisonBandCount - 1))));
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  std::vector<Band> bands;
  for (int start : starts)
    bands.push_back({start, rows});
  return bands;
}

std::optional<int> LongScreenshotStitcher::votedNewRows(std::vector<int> votes) {
  const int count = static_cast<int>(votes.size());
  if (count < 2) return std::nullopt;
  std::sort(votes.begin(), votes.end());
  const int required = std::max((count * 3 + 4) / 5, minimumAgreedBandCount);
  std::vector<int> best;
  for (int v : votes) {
    std::vector<int> group;
    for (int w : votes)
      if (std::abs(w - v) <= offsetAgreementTolerance) group.push_back(w);
    if (group.size() > best.size()) best = std::move(group);
  }
  if (static_cast<int>(best.size()) < required) return std::nullopt;
  // The median, not the mean: a fixed band voting 0 beside a slow scroll must not pull the
  // agreed distance down, or the rows between are lost.
  return std::max(best[best.size() / 2], 0);
}

std::optional<LongScreenshotStitcher::Match>
LongScreenshotStitcher::bestMatchOffset(const std::uint8_t* templateSource, int templateRow,
                                        int templateRowCount, const std::uint8_t* current,
                                        int frameHeight, int maxOffset, int stride) {
  if (maxOffset < 0 || templateRowCount < 1 || templateRow < 0 || stride < 1 ||
      frameHeight < maxOffset + templateRowCount)
    return std::nullopt;
  const std::uint8_t* tmpl = templateSource + std::size_t(templateRow) * stride;
  const int length = templateRowCount * stride;
  // On a light page the mean grey difference stays small even where the template lands on a
  // blank area or unrelated text (a frame grabbed while the app repaints), so a placement must
  // also explain most of the template's detail; a blank template places nothing.
  const std::uint64_t detail = templateDetail(tmpl, length);
  if (detail == 0) return std::nullopt;
  std::vector<std::uint64_t> scores(std::size_t(maxOffset) + 1);
  int best = 0;
  for (int o = 0; o <= maxOffset; ++o) {
    scores[o] = sumOfAbsoluteDifferences(tmpl, current + std::size_t(o) * stride, length);
    if (scores[o] < scores[best]) best = o;
  }
  const std::uint64_t min = scores[best];
  std::optional<std::uint64_t> far;
  for (int o = 0; o <= maxOffset; ++o)
    if (std::abs(o - best) > templateRowCount && (!far || scores[o] < *far)) far = scores[o];
  if (far && double(*far) * significanceRatio <= double(min)) return std::nullopt;
  if (double(min) > double(detail) * maxUnexplainedDetail) return std::nullopt;
  const double mean = double(min) / double(std::max(templateRowCount * stride, 1));
  return Match{best, 1.0 - mean / 255.0};
}

std::optional<int> LongScreenshotStitcher::agreedNewRows(const std::uint8_t* reference,
                                                         const std::uint8_t* current,
                                                         int frameHeight, int stride) {
  std::vector<int> votes;
  for (const Band& band : comparisonBands(frameHeight)) {
    // Content moves up as the user scrolls down: a band at row y is looked for at 0 ... y.
    const int maxOffset = std::min(band.y, frameHeight - band.height);
    if (maxOffset < 0) continue;
    const auto match =
        bestMatchOffset(reference, band.y, band.height, current, frameHeight, maxOffset, stride);
    if (match && match->confidence >= confidenceThreshold) votes.push_back(band.y - match->offset);
  }
  if (const auto voted = votedNewRows(votes)) return voted;
  const int start = frameHeight - templateRows;
  const auto match =
      bestMatchOffset(reference, start, templateRows, current, frameHeight, start, stride);
  if (match && match->confidence >= confidenceThreshold) return start - match->offset;
  return std::nullopt;
}

QImage LongScreenshotStitcher::normalizedWidth(const QImage& frame) const {
  if (frame.width() == pixelWidth_) return frame;
  // Cut on the right, or padded there with transparent black.
  return frame.copy(0, 0, pixelWidth_, frame.height());
}

std::optional<LongScreenshotStitcher::Grey>
LongScreenshotStitcher::greyscaleCompact(const QImage& frame) const {
  if (pixelWidth_ <= 0 || frame.height() <= 0 || !isThirtyTwoBit(frame.format()))
    return std::nullopt;
  const int stride = sampledColumns(pixelWidth_);
  const int height = frame.height();
  const int columns = std::min(frame.width(), pixelWidth_);
  Grey grey;
  grey.bytes.assign(std::size_t(stride) * height, 0);
  grey.rowHashes.resize(height);
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
    std::uint8_t* out = grey.bytes.data() + std::size_t(y) * stride;
    for (int c = 0, i = 0; c < columns; c += columnSampleStep, ++i) {
      const QRgb p = line[c];
      out[i] =
          static_cast<std::uint8_t>((77 * qRed(p) + 150 * qGreen(p) + 29 * qBlue(p) + 128) >> 8);
    }
    grey.rowHashes[y] = rowHash(out, stride);
  }
  return grey;
}

LongScreenshotStitcher::AppendResult LongScreenshotStitcher::append(const QImage& input) {
  if (input.isNull()) return {Outcome::rejected};
  const QImage frame = isThirtyTwoBit(input.format())
                           ? input
                           : input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (slices_.empty()) {
    if (frame.width() <= 0 || frame.height() <= templateRows) return {Outcome::rejected};
    pixelWidth_ = frame.width();
    slices_ = {frame};
    totalRows_ = referenceFrameHeight_ = frame.height();
    reference_ = greyscaleCompact(frame).value_or(Grey{});
    return {reference_.bytes.empty() ? Outcome::rejected : Outcome::started};
  }
  if (totalRows_ >= maxTotalRows) return {Outcome::noMovement};
  const QImage normalized = normalizedWidth(frame);
  const int height = normalized.height();
  const int stride = sampledColumns(pixelWidth_);
  if (height <= templateRows || height != referenceFrameHeight_ ||
      std::size_t(height) * stride != reference_.bytes.size())
    return {Outcome::rejected};
  std::optional<Grey> grey = greyscaleCompact(normalized);
  if (!grey) return {Outcome::rejected};
  // Nothing changed: the common case between two scroll steps needs no search.
  if (grey->rowHashes == reference_.rowHashes) return {Outcome::noMovement};
  const auto newRows = agreedNewRows(reference_.bytes.data(), grey->bytes.data(), height, stride);
  // Until rows are appended the strip is the first frame alone, which may have been grabbed
  // while the app was still painting the region (a page loading, a terminal starting).
  const bool firstFrameOnly = slices_.size() == 1;
  if (!newRows) {
    // Unmatched because the first frame is blank at its bottom: it shows nothing the user
    // scrolled, so the strip starts again from this frame. A first frame with detail stays,
    // so scrolling too fast at the start still keeps its top.
    const std::size_t bottom = std::size_t(height - templateRows) * stride;
    if (firstFrameOnly &&
        templateDetail(reference_.bytes.data() + bottom, templateRows * stride) == 0) {
      slices_ = {normalized};
      reference_ = std::move(*grey);
      return {Outcome::started};
    }
    return {Outcome::rejected};
  }
  if (*newRows < minNewRows) {
    // A one-row move keeps the reference, so the next step counts that row too and a slow
    // scroll loses nothing.
    if (*newRows == 0) {
      reference_ = std::move(*grey);
      // The same content, painted further: the newest frame is the better first slice.
      if (firstFrameOnly) slices_ = {normalized};
    }
    return {Outcome::noMovement};
  }
  slices_.push_back(normalized.copy(0, height - *newRows, pixelWidth_, *newRows));
  if (slices_.back().isNull()) {
    slices_.pop_back();
    return {Outcome::rejected};
  }
  totalRows_ += *newRows;
  reference_ = std::move(*grey);
  return {Outcome::appended, *newRows};
}

QImage LongScreenshotStitcher::composite(int targetHeight) const {
  if (pixelWidth_ <= 0 || totalRows_ <= 0 || slices_.empty()) return {};
  const double scale = double(targetHeight) / totalRows_;
  const int width = std::max(int(std::lround(scale * pixelWidth_)), 1);
  const int height = std::max(targetHeight, 1);
  QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
  if (canvas.isNull()) return {};
  if (targetHeight == totalRows_) {
    int y = 0;
    for (const QImage& slice : slices_)
      for (int r = 0; r < slice.height(); ++r, ++y)
        std::memcpy(canvas.scanLine(y), slice.constScanLine(r), std::size_t(width) * 4);
    return canvas;
  }
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  double drawn = 0;
  for (const QImage& slice : slices_) {
    const QRectF target(0, scale * drawn, width, scale * slice.height());
    painter.drawImage(target, slice);
    drawn += slice.height();
  }
  return canvas;
}

QImage LongScreenshotStitcher::takeComposite() {
  if (pixelWidth_ <= 0 || totalRows_ <= 0 || slices_.empty()) return {};
  QImage canvas(pixelWidth_, totalRows_, QImage::Format_ARGB32_Premultiplied);
  if (canvas.isNull()) return {};
  int y = 0;
  for (QImage& slice : slices_) {
    for (int r = 0; r < slice.height(); ++r, ++y)
      std::memcpy(canvas.scanLine(y), slice.constScanLine(r), std::size_t(pixelWidth_) * 4);
    slice = QImage(); // freed once drawn, so the peak stays near one strip
  }
  slices_.clear();
  reference_ = {};
  return canvas;
}

} // namespace olvu
