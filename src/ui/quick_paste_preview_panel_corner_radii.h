#pragma once

#include <QPainterPath>
#include <QRectF>

namespace olvu {

// Four corner radii of a floating panel's outline, in Qt's y-down space (top is minimum y).
// The same outline masks borderless windows and shapes the glass backgrounds.
struct QuickPastePreviewPanelCornerRadii {
  double topLeading = 0;
  double topTrailing = 0;
  double bottomLeading = 0;
  double bottomTrailing = 0;

  static QuickPastePreviewPanelCornerRadii uniform(double radius) {
    return {radius, radius, radius, radius};
  }

  // The rounded outline of `rect`; each radius is limited to half the width and half the
  // height, so a small window never gets crossing arcs.
  QPainterPath path(const QRectF& rect) const;

  bool operator==(const QuickPastePreviewPanelCornerRadii&) const = default;
};

// The corner-radius setting as the panel draws it: whole points within 0...40.
double clampedPanelCornerRadius(int setting);

} // namespace olvu
