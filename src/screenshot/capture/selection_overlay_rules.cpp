/*
 * Pure geometry, text and throttling rules for the overlay: each result depends on the arguments
 * and the constants in the header. The view uses them to place and label what it draws, the window
 * to judge presses, drags and hover lookups. Pointer positions come in points, while the loupe
 * works in image pixels, so `loupeGeometry` does the conversion and `loupeMarker` maps its result
 * back into a drawing area.
 */
#include "screenshot/capture/selection_overlay_rules.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace olvu {

QString SelectionOverlayColorCopyPolicy::displayHex(int red, int green, int blue) {
  const auto c = [](int v) { return std::clamp(v, 0, 255); };
  return QString::asprintf("#%02X%02X%02X", c(red), c(green), c(blue));
}

// Removes any "#" before adding one, so "#12ab34" and "12ab34" both give "#12AB34".
QString SelectionOverlayColorCopyPolicy::copiedText(const QString& hex) {
  return QLatin1Char('#') + hex.trimmed().remove(QLatin1Char('#')).toUpper();
}

QString ScreenshotSelectionSizeLabel::text(const QRectF& rect, double scale) {
  return QStringLiteral("%1 × %2")
      .arg(qint64(std::trunc(rect.width() * scale)))
      .arg(qint64(std::trunc(rect.height() * scale)));
}

namespace SelectionOverlayRules {

QRectF spanningRect(const QPointF& a, const QPointF& b) {
  return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()),
                std::abs(a.y() - b.y()));
}

bool isCompleteSelection(const QRectF& rect) {
  return rect.width() >= kMinimumSelectionSide && rect.height() >= kMinimumSelectionSide;
}

bool activatesDrag(const QPointF& press, const QPointF& point) {
  return QLineF(press, point).length() >= kDragActivationDistance;
}

QRectF loupePanelRect(const QPointF& p, const QRectF& b) {
  const double w = kLoupePanelSize.width(), h = kLoupePanelSize.height();
  double x = p.x() + kLoupePointerOffsetX;
  // With bounds 1920 wide and the pointer at x 1900, the right side would start at 1926, so the
  // panel flips to 1900 - 26 - 260 = 1614.
  if (b.right() - kLoupeScreenPadding < x + w) x = p.x() - kLoupePointerOffsetX - w;
  // Checked after the flip, so the left padding wins where neither side has room.
  if (x < b.left() + kLoupeScreenPadding) x = b.left() + kLoupeScreenPadding;
  double y = p.y() + kLoupePointerOffsetY;
  if (y + h > b.bottom() - kLoupeScreenPadding) y = p.y() - kLoupePointerOffsetY - h;
  if (y < b.top() + kLoupeScreenPadding) y = b.top() + kLoupeScreenPadding;
  return QRectF(x, y, w, h);
}

QPointF dimensionsLabelOrigin(const QRectF& rect, const QSizeF& label, const QRectF& bounds) {
  double x = rect.right() - label.width();
  if (x < 0) x = rect.left();
  double y = rect.top() - 8 - label.height();
  // For a rectangle with top 5 and bottom 105 and a label 27 high, y would be -30, so the label
  // moves below, to 113.
  if (y < bounds.top()) y = rect.bottom() + 8;
  if (x + label.width() > bounds.width()) x = bounds.width() - label.width();
  return QPointF(x, y);
}

QString dimensionsLabelText(const QSizeF& pixels) {
  return QStringLiteral("%1 x %2")
      .arg(qint64(std::trunc(pixels.width())))
      .arg(qint64(std::trunc(pixels.height())));
}

std::optional<LoupeGeometry> loupeGeometry(const QPointF& point, const QSizeF& bounds,
                                           const QImage& image) {
  if (image.isNull()) return std::nullopt;
  const int pw = image.width(), ph = image.height();
  // Points to pixels: x 60 in bounds 400 wide over an 800 pixel image is column 120. A pointer on
  // the far edge would give column 800, which the clamp turns into 799, a valid index.
  const int column =
      std::clamp(int(std::floor(point.x() * pw / std::max(bounds.width(), 1.0))), 0, pw - 1);
  const int row =
      std::clamp(int(std::floor(point.y() * ph / std::max(bounds.height(), 1.0))), 0, ph - 1);
  const QRgb rgb = image.pixel(column, row);
  LoupeGeometry g;
  g.sample = {column, row, qRed(rgb), qGreen(rgb), qBlue(rgb)};
  const int sw = std::min(pw, kLoupeSamplePixels), sh = std::min(ph, kLoupeSamplePixels);
  // Column 120 gives a square starting at 100 with the sample in its middle. Column 5 gives 0: the
  // square stops at the image's edge and the sample sits off centre.
  const int ox = sw >= pw ? 0 : std::clamp(column - sw / 2, 0, pw - sw);
  const int oy = sh >= ph ? 0 : std::clamp(row - sh / 2, 0, ph - sh);
  g.pixelSquare = QRect(ox, oy, sw, sh);
  return g;
}

QPointF loupeMarker(const LoupeGeometry& g, const QRectF& area) {
  const QRect& s = g.pixelSquare;
  // The 0.5 aims at the pixel's middle: column 5 in a square starting at 0 lies at 5.5 / 41 of the
  // width.
  const double relX = (g.sample.column - s.x() + 0.5) / std::max(s.width(), 1);
  const double relY = (g.sample.rowFromTop - s.y() + 0.5) / std::max(s.height(), 1);
  return QPointF(area.left() + area.width() * relX, area.top() + area.height() * relY);
}

bool shouldRefreshHoveredWindow(const std::optional<QPointF>& lastPoint,
                                std::optional<std::chrono::milliseconds> lastAt,
                                const QPointF& point, std::chrono::milliseconds now) {
  // No earlier lookup means nothing to compare with, so look up now.
  if (!lastPoint || !lastAt) return true;
  return QLineF(*lastPoint, point).length() >= kHoverRefreshDistance &&
         now - *lastAt >= kHoverRefreshInterval;
}

bool shouldRecordDragProgress(const QPointF& lastPoint, std::chrono::milliseconds lastAt,
                              const QPointF& point, std::chrono::milliseconds now) {
  return QLineF(lastPoint, point).length() >= kDragProgressDistance ||
         now - lastAt >= kDragProgressInterval;
}

} // namespace SelectionOverlayRules

} // namespace olvu
