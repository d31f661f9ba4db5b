/*
 * Draws one overlay from plain state that its owner sets, and keeps none of its own between paints
 * beyond the frozen image. `paint` works from back to front: picture or cleared background,
 * dimming, the selection or else the hovered window with its size label, then crosshair and loupe.
 * Positions and sizes come from `SelectionOverlayRules`, so drawing and measuring share the same
 * numbers. Without a frozen image the background stays transparent and the loupe is left out.
 */
#include "screenshot/capture/selection_overlay_view.h"

#include "foundation/app_localization.h"
#include "foundation/printf_format.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace olvu {

using namespace SelectionOverlayRules;

namespace {

// `fallbackWeight` applies only when the system names no fixed font; otherwise the system font
// keeps its own weight. The size is cut to whole pixels.
QFont fixedFont(double pixelSize, QFont::Weight fallbackWeight) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (font.family().isEmpty()) {
    font = QFont();
    font.setWeight(fallbackWeight);
  }
  font.setPixelSize(int(pixelSize));
  return font;
}

QFont systemFont(double pixelSize, QFont::Weight weight) {
  QFont font;
  font.setPixelSize(int(pixelSize));
  font.setWeight(weight);
  return font;
}

} // namespace

void SelectionOverlayView::setFrozenImage(const QImage& image) {
  frozen_ = image;
}

void SelectionOverlayView::paintSample(QPainter& painter) {
  QImage picture(400, 300, QImage::Format_RGB32);
  picture.fill(QColor(18, 52, 86));
  SelectionOverlayView view;
  view.setFrozenImage(picture);
  view.displayInfo = DisplayInfo{.frame = QRectF(0, 0, 400, 300), .scale = 1.0};
  view.bounds = QSizeF(400, 300);
  // A pointer without a selection makes the first pass draw the crosshair and the loupe. The
  // second pass has a start point, which hides both and draws a 150 x 100 selection with its
  // label.
  view.mousePosition = QPointF(60, 60);
  view.paint(painter);
  view.selectionStart = QPointF(20, 20);
  view.selectionCurrent = QPointF(170, 120);
  view.paint(painter);
}

// Empty until both ends are set and the drag has width and height, so a purely horizontal drag
// still counts as no selection and `paint` may show the hovered window.
std::optional<QRectF> SelectionOverlayView::selectionRect() const {
  if (!selectionStart || !selectionCurrent) return std::nullopt;
  const QRectF r = spanningRect(*selectionStart, *selectionCurrent);
  if (r.width() <= 0 || r.height() <= 0) return std::nullopt;
  return r;
}

std::optional<LoupeGeometry> SelectionOverlayView::loupeGeometry(const QPointF& point) const {
  return SelectionOverlayRules::loupeGeometry(point, bounds, frozen_);
}

void SelectionOverlayView::paint(QPainter& p) const {
  const QRectF all(QPointF(), bounds);
  const std::optional<QRectF> selection = selectionRect();
  p.save();
  if (frozen_.isNull()) {
    // Source mode replaces the pixels with transparency; with SourceOver a transparent fill would
    // change nothing and the previous frame would show through.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(all, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  } else {
    // No smoothing, so the frozen picture keeps its hard pixel edges.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(all, frozen_, QRectF(frozen_.rect()));
  }
  // Dimming comes before outlines, labels and loupe, so these keep their full brightness.
  drawDim(p, selection);
  if (!selection) {
    if (hovered) {
      drawSelectionRect(p, hovered->rect);
      drawDimensionsLabel(p, hovered->rect, hovered->pixelSize);
    }
  } else {
    drawSelectionRect(p, *selection);
    drawDimensionsLabel(p, *selection, std::nullopt);
  }
  // Tests the start point, not the selection, so crosshair and loupe vanish as soon as a drag
  // starts, even while it has no area yet.
  if (!selectionStart && mousePosition) {
    p.setPen(QPen(crosshairColor, 1));
    p.drawLine(QPointF(0, mousePosition->y()), QPointF(bounds.width(), mousePosition->y()));
    p.drawLine(QPointF(mousePosition->x(), 0), QPointF(mousePosition->x(), bounds.height()));
    drawLoupe(p, *mousePosition);
  }
  p.restore();
}

void SelectionOverlayView::drawDim(QPainter& p, const std::optional<QRectF>& selection) const {
  const QRectF all(QPointF(), bounds);
  if (!selection) {
    p.fillRect(all, dimColor);
  } else if (!frozen_.isNull()) {
    QPainterPath path;
    // With the odd-even rule the selection, covered by both rectangles, counts as outside: the
    // dimming leaves a hole and the picture shows there unchanged.
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(all);
    path.addRect(*selection);
    p.fillPath(path, dimColor);
  } else {
    // There is no picture to keep here, so everything is dimmed first and the selection is then
    // cut back to full transparency. SourceOver has to be restored, since the outline and label
    // drawn next are translucent.
    p.fillRect(all, dimColor);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(*selection, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
}

void SelectionOverlayView::drawSelectionRect(QPainter& p, const QRectF& rect) const {
  p.fillRect(rect, selectionFillColor);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(selectionStrokeColor, 1.5));
  p.drawRect(rect);
  // A dark dashed line one point inside the white one keeps the edge visible on bright content
  // too.
  QPen dashed(QColor(0, 0, 0, 128), 1);
  dashed.setDashPattern({4, 4});
  p.setPen(dashed);
  p.drawRect(rect.adjusted(1, 1, -1, -1));
}

// Measures with the same font and text that `drawDimensionsLabel` draws; change both together or
// the text no longer fits its box. A hovered window brings its own pixel size, while a selection
// is scaled: 150 x 100 points at scale 2 reads "300 x 200".
QRectF SelectionOverlayView::dimensionsLabelRect(const QRectF& rect,
                                                 const std::optional<QSize>& pixelSize) const {
  const double scale = displayInfo ? displayInfo->scale : 1.0;
  const QSizeF pixels = pixelSize ? QSizeF(*pixelSize) : rect.size() * scale;
  const QFontMetricsF metrics(fixedFont(12, QFont::Medium));
  const QSizeF text(metrics.horizontalAdvance(dimensionsLabelText(pixels)), metrics.height());
  // Six points of padding on each side, matching the inset used when the text is drawn.
  const QSizeF label = text + QSizeF(12, 12);
  return QRectF(dimensionsLabelOrigin(rect, label, QRectF(QPointF(), bounds)), label);
}

void SelectionOverlayView::drawDimensionsLabel(QPainter& p, const QRectF& rect,
                                               const std::optional<QSize>& pixelSize) const {
  const double scale = displayInfo ? displayInfo->scale : 1.0;
  const QSizeF pixels = pixelSize ? QSizeF(*pixelSize) : rect.size() * scale;
  const QRectF label = dimensionsLabelRect(rect, pixelSize);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(labelBackgroundColor);
  p.drawRoundedRect(label, 4, 4);
  p.setFont(fixedFont(12, QFont::Medium));
  p.setPen(labelTextColor);
  p.drawText(label.adjusted(6, 6, -6, -6), Qt::AlignLeft | Qt::AlignTop,
             dimensionsLabelText(pixels));
  // Switched off again because the crosshair may be drawn next and its one-point lines should stay
  // sharp.
  p.setRenderHint(QPainter::Antialiasing, false);
}

// Splits the 176 point panel into 112 points of magnified image and 64 of text. Layers go panel
// fill, image, text background, border, texts; the border has to follow both areas or they would
// cover its inner half.
void SelectionOverlayView::drawLoupe(QPainter& p, const QPointF& point) const {
  if (frozen_.isNull()) return;
  const std::optional<LoupeGeometry> g = loupeGeometry(point);
  if (!g) return;
  const QRectF panel = loupePanelRect(point, QRectF(QPointF(), bounds));
  const QRectF imageArea(panel.left(), panel.top(), panel.width(),
                         panel.height() - kLoupeInfoHeight);
  const QRectF info(panel.left(), panel.bottom() - kLoupeInfoHeight, panel.width(),
                    kLoupeInfoHeight);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(loupePanelFillColor);
  p.drawRoundedRect(panel, kLoupeCornerRadius, kLoupeCornerRadius);
  {
    // The inner save keeps the rounded clip to the image and its marker lines; the text background
    // drawn later reaches outside it.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(imageArea, kLoupeCornerRadius, kLoupeCornerRadius);
    p.setClipPath(clip);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(imageArea, frozen_, QRectF(g->pixelSquare));
    // The lines follow the sampled pixel, not the middle of the area, because the square shifts
    // near the image's edges.
    const QPointF marker = loupeMarker(*g, imageArea);
    p.setPen(QPen(loupeGridColor, 1.2));
    p.drawLine(QPointF(imageArea.left(), marker.y()), QPointF(imageArea.right(), marker.y()));
    p.drawLine(QPointF(marker.x(), imageArea.top()), QPointF(marker.x(), imageArea.bottom()));
    p.restore();
  }
  p.setPen(Qt::NoPen);
  p.setBrush(loupeInfoBackgroundColor);
  // Starts one corner radius above the text area, so the strip covers the image's rounded lower
  // corners and leaves no gap between the two parts.
  p.drawRoundedRect(QRectF(info.left(), info.top() - kLoupeCornerRadius, info.width(),
                           kLoupeInfoHeight + kLoupeCornerRadius),
                    kLoupeCornerRadius, kLoupeCornerRadius);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(loupeBorderColor, 1.3));
  p.drawRoundedRect(panel, kLoupeCornerRadius, kLoupeCornerRadius);
  drawLoupeInfo(p, g->sample, info);
  p.restore();
}

void SelectionOverlayView::drawLoupeInfo(QPainter& p, const LoupeSample& s,
                                         const QRectF& info) const {
  // Goes through the same two steps as the right-click copy, so the text shown equals the text
  // copied.
  const QString hex = SelectionOverlayColorCopyPolicy::copiedText(
      SelectionOverlayColorCopyPolicy::displayHex(s.red, s.green, s.blue));
  const QString rows[3][2] = {
      {AppLocalization::currentString(QStringLiteral("坐标")),
       QStringLiteral("%1, %2").arg(s.column).arg(s.rowFromTop)},
      {QStringLiteral("HEX"),
       AppLocalization::currentFormattedString(QStringLiteral("%@（右击复制色值）"), {hex})},
      {QStringLiteral("RGB"), QStringLiteral("%1, %2, %3").arg(s.red).arg(s.green).arg(s.blue)}};
  p.setPen(loupeInfoTextColor);
  for (int i = 0; i < 3; ++i) {
    // Rows start 6, 24 and 42 points down; the last ends at 58, inside the 64 point area.
    const double top = info.top() + 6 + 18 * i;
    p.setFont(systemFont(11, QFont::DemiBold));
    p.drawText(QRectF(info.left() + 14, top, 48, 16), Qt::AlignLeft | Qt::AlignVCenter, rows[i][0]);
    p.setFont(fixedFont(11, QFont::DemiBold));
    // Values start where the 48 point title column ends (14 + 48 = 62) and stop 8 points before
    // the right edge.
    p.drawText(QRectF(info.left() + 62, top, info.width() - 70, 16),
               Qt::AlignLeft | Qt::AlignVCenter, rows[i][1]);
  }
}

} // namespace olvu
