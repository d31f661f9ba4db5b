#pragma once

#include "platform/screens.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <optional>

namespace olvu {

// The geometry and timing constants of pinned windows. Lengths in points, frames in Olvu's
// screen space (origin bottom-left, y up).
struct PinnedImageLayout {
  double displayHeight = 200;
  double shadowPadding = 8;
  double collapsedShadowPadding = 18;
  QSizeF defaultItemWindowSize{480, 520};
  QSizeF minimumExpandedWindowSize{260, 180};
  QSizeF absoluteMaximumExpandedWindowSize{760, 560};
  double maximumExpandedWindowWidthRatio = 0.58;
  double maximumExpandedWindowHeightRatio = 0.7;
  double resizeHandleSize = 40;
  double resizeHandleGlyphSize = 22;
  QString resizeHandleSystemImage = QStringLiteral("arrow.down.left.and.arrow.up.right");
  QString downloadButtonSystemImageName = QStringLiteral("arrow.down.circle");
  QString exitButtonSystemImageName = QStringLiteral("xmark.circle");
  double pinnedItemResizeEdgeThickness = 6;
  std::chrono::milliseconds resizeFrameUpdateInterval{16}; // 1/60 s
  double floatingIconForegroundOpacity = 0.86;
  double floatingIconBackgroundOpacity = 0.32;
  double floatingIconStrokeOpacity = 0.16;
  double floatingIconShadowOpacity = 0.28;
  double collapsedBallDiameter = 54;
  double collapsedBallOuterGlowRadius = 14;
  double collapsedBallOuterGlowYOffset = 3;
  double collapsedBallOuterGlowOpacity = 0.18;
  double collapsedBallContactShadowRadius = 5;
  double collapsedBallContactShadowOpacity = 0.18;
  bool collapsedBallUsesCircularOuterGlow = true;
  double collapseButtonSize = 24;
  double controlHorizontalInset = 14;
  double controlBottomInset = 12;
  double controlButtonSpacing = 18;
  double controlTooltipReservedHeight = 46;
  double metadataTopInset = 14;
  double pinRightMargin = 24;
  std::chrono::milliseconds pinMoveAnimationDelay{50};
  std::chrono::milliseconds pinMoveAnimationDuration{280};
  std::chrono::milliseconds pinCollapseAnimationDuration{180};
  std::chrono::milliseconds pinExpandAnimationDuration{220};
  bool pinnedItemUsesNativeWindowShadow = true;

  // The largest window size allowed on a screen of visible frame `visible`.
  QSizeF maximumExpandedWindowSize(const QRectF& visible) const;
  // The collapsed ball's window side: the ball and its glow margin.
  double collapsedWindowSide() const { return collapsedBallDiameter + 2 * collapsedShadowPadding; }
};

// Where pinned windows open and go, as pure rules over the displays (primary first). Every
// frame is in Olvu's space; "integral" rounds the origin down and the far edges up.
namespace PinnedGeometry {

// The visible frame used when there is no display at all.
inline const QRectF kFallbackVisibleFrame{0, 0, 1440, 900};

QRectF integral(const QRectF& rect);
// The display whose frame meets `rect` most (ties keep the earlier one; none met: the
// first); none without displays.
std::optional<DisplayInfo> screenContaining(const QList<DisplayInfo>& displays, const QRectF& rect);
// The visible frame of the display for `rect` (the primary one without `rect`), or the
// fallback frame.
QRectF visibleFrameFor(const QList<DisplayInfo>& displays, const std::optional<QRectF>& rect);
// A new window's, the right-side frame's and the ball's clamp: capped to the maximum size and
// kept `pinRightMargin` from every edge where it fits.
QRectF clamped(const PinnedImageLayout& layout, const QRectF& frame, const QRectF& visible);
// The clamp of an expanding window: capped to the visible frame less the margins.
QRectF clampedToVisibleArea(const PinnedImageLayout& layout, const QRectF& frame,
                            const QRectF& visible);
// The size an image is shown at when it opens.
QSizeF scaledDisplaySize(const PinnedImageLayout& layout, const QSizeF& imageSize,
                         const QRectF& visible, const std::optional<QSizeF>& preferredDisplaySize);
// An image window's first frame for a display size, over the preferred frame (its image's
// top-left corner on the frame's) or centred on the primary display.
QRectF resolvedImageFrame(const PinnedImageLayout& layout, const QList<DisplayInfo>& displays,
                          const QSizeF& displaySize, const std::optional<QRectF>& preferredFrame);
// An item window's first frame.
QRectF resolvedItemFrame(const PinnedImageLayout& layout, const QList<DisplayInfo>& displays,
                         const std::optional<QRectF>& preferredFrame);
// Where a new window glides to: `pinRightMargin` from the right edge of its display, at the
// same height (kept inside the margins).
QRectF pinnedRightSideFrame(const PinnedImageLayout& layout, const QList<DisplayInfo>& displays,
                            const QRectF& frame, const std::optional<QRectF>& referenceFrame);
// The ball's frame for an expanded frame: the top-right corner stays.
QRectF collapsedFrame(const PinnedImageLayout& layout, const QList<DisplayInfo>& displays,
                      const QRectF& expanded);
// The frame of an expanding ball: the saved size (or the image's opening size), the top-right
// corner where the ball is.
QRectF expandedFrame(const PinnedImageLayout& layout, const QList<DisplayInfo>& displays,
                     const QRectF& ball, const std::optional<QRectF>& saved,
                     const QSizeF& displaySize);
// The device pixels per point to render the display copy at, 1 to 3.
double renderScale(const QList<DisplayInfo>& displays, const QRectF& frame);

} // namespace PinnedGeometry
} // namespace olvu
