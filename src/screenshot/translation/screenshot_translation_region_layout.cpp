/*
 * Works out where translated blocks are drawn: a normalised box becomes pixels, a text rectangle
 * gets padding, and blocks that would cover each other are moved apart vertically. Containers
 * count as at least 1 by 1. Sizes are limited to the container before positions, so the largest
 * allowed position is never negative.
 */
#include "screenshot/translation/screenshot_translation_region_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace olvu::ScreenshotTranslationRegionLayout {

namespace {

// Origin rounded down, far edges rounded up.
QRectF integral(const QRectF& r) {
  // The edges are rounded, not the width: 2.3 to 5.1 becomes 2 to 6, which is 4 wide, where
  // rounding up the width 2.8 would give 3 and cut the right end.
  const double x0 = std::floor(r.left()), y0 = std::floor(r.top());
  return QRectF(x0, y0, std::ceil(r.right()) - x0, std::ceil(r.bottom()) - y0);
}

// Strict overlap: touching edges do not count.
bool bandsOverlap(double top, double bottom, double otherTop, double otherBottom) {
  return top < otherBottom && otherTop < bottom;
}

// Blocks overlapping sideways by less than 12 % of the narrower one do not push each other. With
// widths 100 and 50, an overlap of 5 (0.1) is let through and one of 10 (0.2) blocks.
bool sharesHorizontalSpace(const QRectF& a, const QRectF& b) {
  if (!a.intersects(b)) return false;
  const double overlap = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
  const double narrower = std::min(a.width(), b.width());
  // Under a width of 1 the overlap is compared directly, which avoids dividing by a width near
  // zero.
  return narrower >= 1 ? overlap / narrower >= 0.12 : overlap >= 0.12;
}

} // namespace

// The y axis is turned over: in an image 200 high, a box from y 0.2 to 0.5 gets its top at (1 -
// 0.5) * 200 = 100 and a height of 60.
QRectF imageRect(const QRectF& box, const QSizeF& imageSize) {
  const auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
  const double x0 = unit(box.left()), x1 = unit(box.right());
  const double y0 = unit(box.top()), y1 = unit(box.bottom()); // bottom-left origin: top = min y
  const double w = std::max(imageSize.width(), 1.0), h = std::max(imageSize.height(), 1.0);
  return QRectF(x0 * w, (1 - y1) * h, std::max(x1 - x0, 0.0) * w, std::max(y1 - y0, 0.0) * h);
}

// Near an edge the padded rectangle slides inwards instead of being cut. A source 100 by 20 at (2,
// 10) gets padding 5 and 2.8, so 110 by 25.6 at (0, 7.2), which rounds to 110 by 26 at (0, 7).
QRectF displayRect(const QRectF& source, const QSizeF& container) {
  const double p = std::clamp(source.height() * 0.25, 4.0, 8.0);
  const double q = std::clamp(source.height() * 0.14, 2.0, 3.0);
  const double w = std::max(container.width(), 1.0), h = std::max(container.height(), 1.0);
  const double width = std::min(std::max(source.width() + 2 * p, 1.0), w);
  const double height = std::min(std::max(source.height() + 2 * q, 1.0), h);
  const double x = std::min(std::max(source.left() - p, 0.0), std::max(w - width, 0.0));
  const double y = std::min(std::max(source.top() - q, 0.0), std::max(h - height, 0.0));
  return integral(QRectF(x, y, width, height));
}

double nearestNonOverlappingY(double preferredY, double height, const QList<QRectF>& blocking,
                              double containerHeight, double spacing) {
  const double maxY = std::max(containerHeight - height, 0.0);
  const double target = std::clamp(preferredY, 0.0, maxY);
  if (blocking.isEmpty()) return target;
  // The nearest free place is the target itself, a container edge, or right against a blocking
  // block, so no other positions need trying. For target 10, height 20, a block from 0 to 25, no
  // spacing and a container of 100, the answer is 25.
  std::vector<double> candidates = {target, 0, maxY};
  for (const QRectF& r : blocking) {
    candidates.push_back(r.bottom() + spacing);
    candidates.push_back(r.top() - spacing - height);
  }
  std::optional<double> best;
  for (double c : candidates) {
    // Clamped before the test, since clamping can push a candidate back onto a block.
    const double y = std::clamp(c, 0.0, maxY);
    const bool free = std::none_of(blocking.begin(), blocking.end(), [&](const QRectF& r) {
      return bandsOverlap(y, y + height, r.top() - spacing, r.bottom() + spacing);
    });
    // The comparison is strict, so on equal distance the earlier candidate wins: below a block
    // before above it.
    if (free && (!best || std::abs(y - target) < std::abs(*best - target))) best = y;
  }
  return best.value_or(target);
}

QList<QRectF> nonOverlappingRects(const QList<QRectF>& rects, const QSizeF& container,
                                  double spacing) {
  if (rects.isEmpty()) return {};
  std::vector<qsizetype> order(rects.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
    const QRectF &ra = rects[a], &rb = rects[b];
    if (std::abs(ra.top() - rb.top()) > 4) return ra.top() < rb.top();
    return ra.left() < rb.left();
  });
  const double w = std::max(container.width(), 1.0), h = std::max(container.height(), 1.0);
  QList<QRectF> placed;
  QList<QRectF> result = rects;
  for (qsizetype index : order) {
    const QRectF& r = rects[index];
    const double width = std::min(std::max(r.width(), 1.0), w);
    const double height = std::min(std::max(r.height(), 1.0), h);
    const double x = std::min(std::max(r.left(), 0.0), std::max(w - width, 0.0));
    const double preferredY = std::min(std::max(r.top(), 0.0), std::max(h - height, 0.0));
    const QRectF candidate(x, preferredY, width, height);
    QList<QRectF> blocking;
    for (const QRectF& p : placed)
      if (sharesHorizontalSpace(candidate, p)) blocking.append(p);
    const double y =
        nearestNonOverlappingY(preferredY, height, blocking, h, std::max(spacing, 0.0));
    // The rounded rectangle is what later blocks are checked against, so they clear what is really
    // drawn.
    const QRectF final = integral(QRectF(x, y, width, height));
    result[index] = final;
    placed.append(final);
  }
  return result;
}

} // namespace olvu::ScreenshotTranslationRegionLayout
