/*
 * Works out where pinned windows open, dock, collapse and expand, from the layout constants, the
 * displays and a frame alone. Most placements follow one path: choose a display by overlap, build
 * a frame of the wanted size around an anchor, clamp it to that display's visible frame, then
 * round it outwards to whole points. Since y points up, a window's top is y plus height, so
 * holding the top still while the height changes means computing a new y. No state is kept between
 * calls: the caller passes in a saved frame when there is one.
 */
#include "features/pinned/pinned_image_layout.h"

#include <algorithm>
#include <cmath>

namespace olvu {

namespace {

// QRectF's top() is the smaller y, which in Olvu's y-up space is the bottom edge: these
// names say what is meant.
double minX(const QRectF& r) {
  return r.x();
}
double maxX(const QRectF& r) {
  return r.x() + r.width();
}
double minY(const QRectF& r) {
  return r.y();
}
double maxY(const QRectF& r) {
  return r.y() + r.height();
}

std::optional<DisplayInfo> primary(const QList<DisplayInfo>& displays) {
  for (const DisplayInfo& display : displays)
    if (display.isPrimary) return display;
  // With no display flagged as primary the first one stands in, so the result is empty only for an
  // empty list.
  if (displays.isEmpty()) return std::nullopt;
  return displays.front();
}

QRectF primaryVisibleFrame(const QList<DisplayInfo>& displays) {
  const std::optional<DisplayInfo> main = primary(displays);
  return main ? main->visibleFrame : PinnedGeometry::kFallbackVisibleFrame;
}

QRectF centred(const QSizeF& size, const QRectF& visible) {
  return QRectF(visible.center().x() - size.width() / 2, visible.center().y() - size.height() / 2,
                size.width(), size.height());
}

// One axis of the clamp: a size that fits is kept `margin` from both edges; one that fits
// only without the margins hugs the far edge; one larger than the area starts at its near
// edge.
double clampedOrigin(double origin, double size, double low, double high, double margin) {
  // For an area from 0 to 1440 and a margin of 24, a size of 480 may start anywhere from 24 to
  // 936. A size of 1430 lacks room for the margins and is fixed at 10, touching the far edge; a
  // size of 1500 starts at 0 and runs over.
  if (low > high - size) return low;
  const double lowest = std::min(high - size, low + margin);
  const double highest = std::max(lowest, high - size - margin);
  return std::min(std::max(origin, lowest), highest);
}

// The new size is applied from the frame's lower-left corner, so a frame that gets smaller gives
// up its right and top parts before the clamp moves it.
QRectF placed(const QRectF& frame, double w, double h, const QRectF& visible, double margin) {
  return QRectF(clampedOrigin(minX(frame), w, minX(visible), maxX(visible), margin),
                clampedOrigin(minY(frame), h, minY(visible), maxY(visible), margin), w, h);
}

} // namespace

// The bounds apply in order and the last one wins: the share of the area, the absolute maximum,
// the minimum, then the area less its margins. A 1440 x 900 area gives 835.2 x 630, cut to 760 x
// 560. An area 250 wide gives 145, raised to 260, then cut to 202, so the minimum yields on a tiny
// screen.
QSizeF PinnedImageLayout::maximumExpandedWindowSize(const QRectF& visible) const {
  const double width =
      std::min(std::max(std::min(std::max(visible.width() * maximumExpandedWindowWidthRatio, 1.0),
                                 absoluteMaximumExpandedWindowSize.width()),
                        minimumExpandedWindowSize.width()),
               std::max(visible.width() - 2 * pinRightMargin, 1.0));
  const double height =
      std::min(std::max(std::min(std::max(visible.height() * maximumExpandedWindowHeightRatio, 1.0),
                                 absoluteMaximumExpandedWindowSize.height()),
                        minimumExpandedWindowSize.height()),
               std::max(visible.height() - 2 * pinRightMargin, 1.0));
  return QSizeF(width, height);
}

namespace PinnedGeometry {

// Rounding the edges rather than the size keeps the whole input covered, but the size can grow: x
// 10.6 with width 100 becomes 10 to 111, a width of 101.
QRectF integral(const QRectF& rect) {
  const double x = std::floor(minX(rect));
  const double y = std::floor(minY(rect));
  return QRectF(x, y, std::ceil(maxX(rect)) - x, std::ceil(maxY(rect)) - y);
}

std::optional<DisplayInfo> screenContaining(const QList<DisplayInfo>& displays,
                                            const QRectF& rect) {
  if (displays.isEmpty()) return std::nullopt;
  const DisplayInfo* best = &displays.front();
  double bestArea = 0;
  for (const DisplayInfo& display : displays) {
    const QRectF meet = display.frame.intersected(rect);
    // Rectangles that are apart or only touch have no valid intersection and count as 0, so they
    // cannot displace the first display.
    const double area = meet.isValid() ? meet.width() * meet.height() : 0;
    if (area > bestArea) {
      bestArea = area;
      best = &display;
    }
  }
  return *best;
}

QRectF visibleFrameFor(const QList<DisplayInfo>& displays, const std::optional<QRectF>& rect) {
  if (!rect) return primaryVisibleFrame(displays);
  const std::optional<DisplayInfo> display = screenContaining(displays, *rect);
  return display ? display->visibleFrame : kFallbackVisibleFrame;
}

QRectF clamped(const PinnedImageLayout& layout, const QRectF& frame, const QRectF& visible) {
  const QSizeF max = layout.maximumExpandedWindowSize(visible);
  return placed(frame, std::min(frame.width(), max.width()), std::min(frame.height(), max.height()),
                visible, layout.pinRightMargin);
}

// Unlike clamped, this ignores the maximum window size. On a 1440-wide area a window 900 wide
// stays 900 here, where clamped would cut it to 760.
QRectF clampedToVisibleArea(const PinnedImageLayout& layout, const QRectF& frame,
                            const QRectF& visible) {
  const double m = layout.pinRightMargin;
  return placed(frame, std::min(std::max(visible.width() - 2 * m, 1.0), frame.width()),
                std::min(std::max(visible.height() - 2 * m, 1.0), frame.height()), visible, m);
}

QSizeF scaledDisplaySize(const PinnedImageLayout& layout, const QSizeF& imageSize,
                         const QRectF& visible, const std::optional<QSizeF>& preferredDisplaySize) {
  const QSizeF max = layout.maximumExpandedWindowSize(visible);
  // What remains for the picture once the window's shadow padding, and in height the tooltip
  // strip, are taken off. A 760 x 560 maximum leaves 744 x 498.
  const double availW = std::max(max.width() - 2 * layout.shadowPadding, 1.0);
  const double availH =
      std::max(max.height() - 2 * layout.shadowPadding - layout.controlTooltipReservedHeight, 1.0);
  double w = 0;
  double h = 0;
  if (preferredDisplaySize && preferredDisplaySize->width() > 0 &&
      preferredDisplaySize->height() > 0) {
    // A preferred size is never enlarged.
    w = std::max(preferredDisplaySize->width(), 1.0);
    h = std::max(preferredDisplaySize->height(), 1.0);
    // One factor for both sides keeps the proportions, and the 1.0 prevents enlarging. In a 744 x
    // 498 box, 1488 x 498 is halved to 744 x 249.
    const double s = std::min({availH / h, availW / w, 1.0});
    w *= s;
    h *= s;
  } else {
    // Fitted to the box, small images enlarged until they fill its width or height.
    h = std::max(layout.displayHeight, 1.0);
    w = std::max(
        std::round(std::max(imageSize.width(), 1.0) / std::max(imageSize.height(), 1.0) * h), 1.0);
    // The display height only sets a starting size with the image's proportions; this factor,
    // which may exceed 1, sets the final one. For a 744 x 498 box, a 400 x 100 image starts at 800
    // x 200 and ends at 744 x 186, while a 100 x 100 image grows to 498 x 498.
    const double s = std::min(availW / w, availH / h);
    w *= s;
    h *= s;
  }
  return QSizeF(std::max(std::round(w), 1.0), std::max(std::round(h), 1.0));
}

QRectF resolvedImageFrame(const PinnedImageLayout& layout, const QList<DisplayInfo>& displays,
                          const QSizeF& displaySize, const std::optional<QRectF>& preferredFrame) {
  const double sp = layout.shadowPadding;
  const double reserved = layout.controlTooltipReservedHeight;
  // The inverse of the allowance in scaledDisplaySize: a 744 x 498 picture needs a 760 x 560
  // window. The tooltip strip is added outside the minimum height, so a tiny picture still gets
  // 260 x 226.
  const QSizeF size(
      std::max(layout.minimumExpandedWindowSize.width(), displaySize.width() + 2 * sp),
      reserved +
          std::max(layout.minimumExpandedWindowSize.height(), displaySize.height() + 2 * sp));
  QRectF frame;
  if (preferredFrame && !preferredFrame->isEmpty()) {
    // The image's top-left corner on the preferred frame's.
    frame = QRectF(minX(*preferredFrame) - sp,
                   maxY(*preferredFrame) - displaySize.height() - sp - reserved, size.width(),
                   size.height());
  } else {
    frame = centred(size, primaryVisibleFrame(displays));
  }
  // Without displays the frame is only rounded, not clamped to the fallback area.
  if (displays.isEmpty()) return integral(frame);
  return integral(
      clamped(layout, frame, visibleFrameFor(displays, preferredFrame.value_or(frame))));
}

QRectF resolvedItemFrame(const PinnedImageLayout& layout, const QList<DisplayInfo>& displays,
                         const std::optional<QRectF>& preferredFrame) {
  const double m = layout.pinRightMargin;
  const QRectF visible = visibleFrameFor(displays, preferredFrame);
  // The default item size acts as the upper limit. The clamp at the end can still go below the
  // minimum: an area 300 wide gives 260 here and 252 after it.
  const double width =
      std::min(std::max(layout.minimumExpandedWindowSize.width(), visible.width() - 2 * m),
               layout.defaultItemWindowSize.width());
  const double height =
      std::min(std::max(layout.minimumExpandedWindowSize.height(), visible.height() - 2 * m),
               layout.defaultItemWindowSize.height());
  QRectF frame;
  if (preferredFrame && !preferredFrame->isEmpty()) {
    // The window's top on the preferred frame's top, at least the margin below the area's top.
    frame =
        QRectF(minX(*preferredFrame) - layout.shadowPadding,
               std::min(maxY(visible) - height - m, maxY(*preferredFrame) - height), width, height);
  } else {
    frame = centred(QSizeF(width, height), primaryVisibleFrame(displays));
  }
  return integral(clamped(layout, frame, visible));
}

QRectF pinnedRightSideFrame(const PinnedImageLayout& layout, const QList<DisplayInfo>& displays,
                            const QRectF& frame, const std::optional<QRectF>& referenceFrame) {
  // The reference frame, if given, only chooses the display; size and height on screen come from
  // the frame itself.
  const std::optional<DisplayInfo> display =
      screenContaining(displays, referenceFrame.value_or(frame));
  if (!display) return integral(frame);
  const QRectF visible = display->visibleFrame;
  const double m = layout.pinRightMargin;
  // This is the highest y that leaves the margin above the window. In a 900-high area a 560-high
  // window gets 316, so a y of 100 is kept and 500 drops to 316. If even the area's bottom lies
  // above this value, the window starts at the bottom.
  const double top = maxY(visible) - frame.height() - m;
  const double y = minY(visible) <= top ? std::min(top, std::max(minY(frame), minY(visible) + m))
                                        : minY(visible);
  const double x = maxX(visible) - frame.width() - m;
  return integral(clamped(layout, QRectF(x, y, frame.width(), frame.height()), visible));
}

QRectF collapsedFrame(const PinnedImageLayout& layout, const QList<DisplayInfo>& displays,
                      const QRectF& expanded) {
  const double side = layout.collapsedWindowSide();
  // With a side of 90 (54 plus 18 on each side), a window whose right edge is 1416 and top is 808
  // leaves a ball at 1326, 718.
  const QRectF ball(maxX(expanded) - side, maxY(expanded) - side, side, side);
  return integral(clamped(layout, ball, visibleFrameFor(displays, expanded)));
}

QRectF expandedFrame(const PinnedImageLayout& layout, const QList<DisplayInfo>& displays,
                     const QRectF& ball, const std::optional<QRectF>& saved,
                     const QSizeF& displaySize) {
  const double sp = layout.shadowPadding;
  // Only the size of the saved frame is used; its position is ignored because the ball may have
  // moved since. Without one, the size follows the same rule as resolvedImageFrame, so the two
  // must change together.
  const QSizeF size =
      saved
          ? saved->size()
          : QSizeF(std::max(layout.minimumExpandedWindowSize.width(), displaySize.width() + 2 * sp),
                   layout.controlTooltipReservedHeight +
                       std::max(layout.minimumExpandedWindowSize.height(),
                                displaySize.height() + 2 * sp));
  // Mirrors collapsedFrame by hanging the window from the ball's top-right corner: right 1416 and
  // top 808 with 760 x 560 give an origin of 656, 248.
  const QRectF frame(maxX(ball) - size.width(), maxY(ball) - size.height(), size.width(),
                     size.height());
  return integral(clampedToVisibleArea(layout, frame, visibleFrameFor(displays, ball)));
}

double renderScale(const QList<DisplayInfo>& displays, const QRectF& frame) {
  const std::optional<DisplayInfo> display = screenContaining(displays, frame);
  // With no display a scale of 2 is assumed. Fractional scales such as 1.25 pass through, while 4
  // is cut to 3.
  return std::clamp(display ? display->scale : 2.0, 1.0, 3.0);
}

} // namespace PinnedGeometry
} // namespace olvu
