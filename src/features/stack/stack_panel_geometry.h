#pragma once

#include <QList>
#include <QRect>

#include <optional>

namespace olvu {

// Where the stack panel sits, in Qt's global (top-left) space: 320 wide, as tall as 80 % of
// the work area but at most 560, 20 from the work area's right edge and centred vertically.
namespace StackPanelGeometry {

constexpr int kWidth = 320;
constexpr int kMaxHeight = 560;
constexpr int kRightMargin = 20;
constexpr double kHeightShare = 0.8;

QRect rightSideFrame(const QRect& workArea);

// The frame to show the panel at: the kept one while it still lies on some screen's work
// area (the user's own move stays), otherwise the right side of `presentationWorkArea`
// (a screen was unplugged, or the panel was never placed).
QRect placement(const std::optional<QRect>& kept, const QList<QRect>& workAreas,
                const QRect& presentationWorkArea);

} // namespace StackPanelGeometry
} // namespace olvu
