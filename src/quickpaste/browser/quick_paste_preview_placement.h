#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace olvu {

// Where the preview window goes above the card it shows, in Olvu's screen space (bottom-left
// origin, y up). Pure.
namespace QuickPastePreviewPlacement {

inline constexpr double kGapAbove = 7; // between the card (or the panel) and the preview
inline constexpr double kMargin = 12;  // kept inside the visible frame and the panel

// The preview's origin (bottom-left corner). `anchor` is the card's frame (one that does not
// meet the panel's frame is stale: the panel anchors instead); `panel` the QuickPaste panel's
// frame when the preview belongs to it; `visibleFrame` the screen's work
// area (1440 × 900 at the origin when unknown).
QPointF origin(const QRectF& anchor, const std::optional<QRectF>& panel, const QSizeF& size,
               const std::optional<QRectF>& visibleFrame);

// Keeps a frame of `size` around `center`, inside the visible frame less the margins.
QPointF originKeepingCenter(const QPointF& center, const QSizeF& size,
                            const std::optional<QRectF>& visibleFrame);

} // namespace QuickPastePreviewPlacement
} // namespace olvu
