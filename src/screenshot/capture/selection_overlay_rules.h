#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <optional>

namespace olvu {

// The colour text of the loupe, the colour copy and the editor's sampler: each component
// clamped to 0..255, "#RRGGBB" in upper case.
namespace SelectionOverlayColorCopyPolicy {
QString displayHex(int red, int green, int blue);
// "#" + the hex without blanks and "#", upper case: what goes onto the pasteboard.
QString copiedText(const QString& hex);
} // namespace SelectionOverlayColorCopyPolicy

// The size text of the editor's selection bar: width and height x scale, truncated, " × ".
namespace ScreenshotSelectionSizeLabel {
QString text(const QRectF& rect, double scaleFactor);
}

// The overlay's pure rules, in the overlay's own points (top-left origin, y down).
namespace SelectionOverlayRules {

inline constexpr double kDragActivationDistance = 4;
inline constexpr double kMinimumSelectionSide = 10;
inline constexpr QSizeF kLoupePanelSize{260, 176};
inline constexpr double kLoupeInfoHeight = 64;
inline constexpr double kLoupeCornerRadius = 16;
inline constexpr int kLoupeSamplePixels = 41;
inline constexpr double kLoupeScreenPadding = 18;
inline constexpr double kLoupePointerOffsetX = 26;
inline constexpr double kLoupePointerOffsetY = 20;
inline constexpr double kHoverRefreshDistance = 2;
inline constexpr std::chrono::milliseconds kHoverRefreshInterval{80};
inline constexpr double kDragProgressDistance = 48;
inline constexpr std::chrono::milliseconds kDragProgressInterval{500};

// The rectangle spanning two points.
QRectF spanningRect(const QPointF& a, const QPointF& b);
// Whether a released region is kept: at least 10 x 10 points.
bool isCompleteSelection(const QRectF& rect);
// Whether the pointer moved far enough from the press to start a region drag.
bool activatesDrag(const QPointF& press, const QPointF& point);

// The loupe panel near the pointer: right of and below it, flipped left or above where it
// would leave the bounds, and 18 points inside the edges.
QRectF loupePanelRect(const QPointF& pointer, const QRectF& bounds);
// Where the size label of `rect` goes: right-aligned above the rectangle, below it when it
// would pass the top, inside the bounds horizontally.
QPointF dimensionsLabelOrigin(const QRectF& rect, const QSizeF& labelSize, const QRectF& bounds);
// The size label's text: pixel size truncated, " x ".
QString dimensionsLabelText(const QSizeF& pixelSize);

// The pixel under the pointer and the magnified square around it, in the device pixels of
// the frozen image.
struct LoupeSample {
  int column = 0;
  int rowFromTop = 0;
  int red = 0, green = 0, blue = 0;
  bool operator==(const LoupeSample&) const = default;
};
struct LoupeGeometry {
  LoupeSample sample;
  QRect pixelSquare;
};
std::optional<LoupeGeometry> loupeGeometry(const QPointF& point, const QSizeF& bounds,
                                           const QImage& image);
// Where the sampled pixel's cross goes inside the loupe's image area.
QPointF loupeMarker(const LoupeGeometry& geometry, const QRectF& imageArea);

// The hovered window is looked up again only after 2 points of travel and 0.08 s.
bool shouldRefreshHoveredWindow(const std::optional<QPointF>& lastPoint,
                                std::optional<std::chrono::milliseconds> lastAt,
                                const QPointF& point, std::chrono::milliseconds now);
// A drag-progress checkpoint after 48 points of travel or 0.5 s.
bool shouldRecordDragProgress(const QPointF& lastPoint, std::chrono::milliseconds lastAt,
                              const QPointF& point, std::chrono::milliseconds now);

} // namespace SelectionOverlayRules

} // namespace olvu
