#include "screenshot/editor/annotation_painter.h"

#include "screenshot/editor/annotation_hit_test.h"
#include "screenshot/editor/annotation_layout.h"
#include "screenshot/editor/editor_fonts.h"
#include "screenshot/editor/editor_geometry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace olvu {

namespace {

using namespace EditorGeometry;

QPen roundPen(const QColor& c, double width) {
  QPen pen(c, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

QPen squarePen(const QColor& c, double width) {
  QPen pen(c, width);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setMiterLimit(10);
  return pen;
}

void addSmoothCurve(QPainterPath& path, const std::vector<QPointF>& points) {
  const std::vector<QPointF> p = filteredCurvePoints(points);
  if (p.empty()) return;
  path.moveTo(p.front());
  for (const CurveSegment& s : smoothCurveSegments(p))
    path.cubicTo(s.control1, s.control2, s.end);
}

void addPolyline(QPainterPath& path, const std::vector<QPointF>& points) {
  const std::vector<QPointF> p = filteredCurvePoints(points);
  if (p.empty()) return;
  path.moveTo(p.front());
  for (size_t i = 1; i < p.size(); ++i)
    path.lineTo(p[i]);
}

QString rectKey(const QRectF& r) {
  return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

AnnotationPainter::AnnotationPainter(QImage image, Mode mode)
    : image_(std::move(image)), mode_(mode) {
  scale_ = image_.devicePixelRatio() > 0 ? image_.devicePixelRatio() : 1.0;
}

QRect AnnotationPainter::pixelRect(const QRectF& r) const {
  const QRect pixels(int(std::lround(r.left() * scale_)), int(std::lround(r.top() * scale_)),
                     std::max(int(std::lround(r.width() * scale_)), 1),
                     std::max(int(std::lround(r.height() * scale_)), 1));
  return pixels.intersected(image_.rect());
}

QImage AnnotationPainter::pixellated(const QRectF& rect, double block) const {
  const QRect source = pixelRect(rect);
  if (source.isEmpty()) return {};
  const int step = std::max(1, int(std::lround(block)));
  const int columns = (source.width() + step - 1) / step;
  const int rows = (source.height() + step - 1) / step;
  // One sample at the centre of each block, then each block filled with it.
  QImage out(source.size(), QImage::Format_RGB32);
  for (int by = 0; by < rows; ++by) {
    const int top = by * step;
    const int h = std::min(step, source.height() - top);
    const int sy = source.top() + std::min(top + step / 2, source.height() - 1);
    for (int bx = 0; bx < columns; ++bx) {
      const int left = bx * step;
      const int w = std::min(step, source.width() - left);
      const int sx = source.left() + std::min(left + step / 2, source.width() - 1);
      const QRgb color = image_.pixel(sx, sy);
      for (int y = top; y < top + h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        std::fill(line + left, line + left + w, color);
      }
    }
  }
  out.setDevicePixelRatio(scale_);
  return out;
}

void AnnotationPainter::paintAll(QPainter& painter, const QList<EditorAnnotation>& annotations,
                                 const QRectF& crop) {
  mosaicsSoFar_.clear();
  for (const EditorAnnotation& a : annotations)
    paint(painter, a, annotations, crop);
}

void AnnotationPainter::paintMosaic(QPainter& painter, const QRectF& r) {
  const QRect source = pixelRect(r);
  if (source.isEmpty()) {
    if (mode_ == Mode::canvas) painter.fillRect(r, QColor(0, 0, 0, 82));
    return;
  }
  const QRectF shown(QPointF(source.left() / scale_, source.top() / scale_),
                     QSizeF(source.width() / scale_, source.height() / scale_));
  QImage blocks;
  if (mode_ == Mode::output) {
    blocks = pixellated(r, mosaicOutputBlock(r));
  } else {
    const QString key = rectKey(r);
    blocks = mosaicCache_.value(key);
    if (blocks.isNull()) {
      blocks = pixellated(r, mosaicPreviewBlock(r));
      if (mosaicCache_.size() > 64) mosaicCache_.clear();
      mosaicCache_.insert(key, blocks);
    }
  }
  painter.drawImage(shown, blocks);
  // Later magnifiers see the capture with this area redacted.
  mosaicsSoFar_.push_back({shown, blocks});
}

void AnnotationPainter::paintMagnifier(QPainter& painter, const EditorAnnotation& a) {
  const QRectF r = AnnotationHitTest::bounds(a);
  if (r.width() <= 0 || r.height() <= 0) return;
  const double m = std::max(a.magnification, 0.01);
  const QRectF area(r.center() - QPointF(r.width() / (2 * m), r.height() / (2 * m)),
                    QSizeF(r.width() / m, r.height() / m));
  const QRectF sourcePixels(area.left() * scale_, area.top() * scale_, area.width() * scale_,
                            area.height() * scale_);
  const double side = std::min(r.width(), r.height());
  const QRectF circle(r.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
  painter.save();
  QPainterPath clip;
  clip.addEllipse(circle);
  painter.setClipPath(clip);
  painter.fillRect(r, QColor(255, 255, 255, 245));
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(r, image_, sourcePixels);
  // The point under the centre stays; everything around it is m times larger.
  painter.translate(r.center());
  painter.scale(m, m);
  painter.translate(-r.center());
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  for (const auto& [shown, blocks] : mosaicsSoFar_)
    if (shown.intersects(area)) painter.drawImage(shown, blocks);
  painter.restore();
  painter.setPen(squarePen(a.color, EditorMetrics::kMagnifierBorderWidth));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(circle);
}

void AnnotationPainter::paintMarker(QPainter& painter, const EditorAnnotation& a, int number,
                                    const QRectF& crop) {
  using namespace AnnotationLayout;
  const QFont calloutFont = EditorFonts::text(18, QFont::DemiBold);
  const QString trimmed = a.text.trimmed();
  const QSizeF size = calloutSize(a.text, QFontMetricsF(calloutFont).horizontalAdvance(trimmed));
  const QRectF callout = constrainedCalloutRect(a.end, size, crop);
  if (!trimmed.isEmpty()) {
    painter.setPen(roundPen(a.color, 2));
    painter.drawLine(connectorStart(a.start, callout), nearestPoint(a.start, callout));
    painter.setPen(squarePen(a.color, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(callout);
    painter.setFont(calloutFont);
    painter.drawText(callout.adjusted(4, 0, -4, 0), Qt::AlignCenter, trimmed);
  }
  if (number > 20) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(a.color);
    painter.drawEllipse(a.start, 13, 13);
    painter.setPen(Qt::white);
    painter.setFont(EditorFonts::text(13, QFont::Bold));
    painter.drawText(QRectF(a.start - QPointF(13, 13), QSizeF(26, 26)), Qt::AlignCenter,
                     QString::number(number));
  } else {
    painter.setPen(a.color);
    painter.setFont(EditorFonts::text(mode_ == Mode::output ? 25 : 23, QFont::Bold));
    painter.drawText(QRectF(a.start - QPointF(18, 21), QSizeF(36, 42)), Qt::AlignCenter,
                     markerGlyph(number));
  }
}

void AnnotationPainter::paintColorSample(QPainter& painter, const EditorAnnotation& a,
                                         const QRectF& crop) {
  using namespace AnnotationLayout;
  const QFont font = EditorFonts::mono(15);
  const QSizeF label = colorLabelSize(QFontMetricsF(font).size(Qt::TextSingleLine, a.text));
  const QRectF control = colorControlRect(a.end, label, crop);
  const std::vector<QPointF> connector = colorConnectorPoints(a.start, control);
  QPainterPath path;
  path.moveTo(connector.front());
  for (size_t i = 1; i < connector.size(); ++i)
    path.lineTo(connector[i]);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(roundPen(Qt::white, a.lineWidth + 2));
  painter.drawPath(path);
  painter.setPen(roundPen(a.color, a.lineWidth));
  painter.drawPath(path);
  const QRectF swatch(control.left(), control.center().y() - 7.5, 15, 15);
  painter.fillRect(swatch, a.color);
  painter.setPen(squarePen(Qt::white, 1.5));
  painter.drawRect(swatch);
  QPainterPath text;
  const QRectF labelRect(control.left() + 18, control.center().y() - label.height() / 2,
                         label.width(), label.height());
  const QFontMetricsF metrics(font);
  text.addText(labelRect.center().x() - metrics.horizontalAdvance(a.text) / 2,
               labelRect.center().y() + (metrics.ascent() - metrics.descent()) / 2, font, a.text);
  painter.setPen(squarePen(Qt::white, 2));
  painter.setBrush(a.color);
  painter.drawPath(text);
}

void AnnotationPainter::paintRuler(QPainter& painter, const EditorAnnotation& a,
                                   const QRectF& crop) {
  using namespace AnnotationLayout;
  painter.setPen(roundPen(a.color, std::max(a.lineWidth * 0.5, 0.5)));
  painter.drawLine(a.start, a.end);
  for (const auto& [from, to] : rulerTickSegments(a.start, a.end))
    painter.drawLine(from, to);
  const QString text = rulerMeasurementText(a.start, a.end, scale_);
  const QFont font = EditorFonts::mono(15);
  const QSizeF measured = QFontMetricsF(font).size(Qt::TextSingleLine, text);
  const QSizeF size(std::ceil(measured.width() + 16), std::ceil(measured.height() + 8));
  const QPointF d = a.end - a.start;
  const double l = std::max(std::hypot(d.x(), d.y()), 0.001);
  double theta = l > 0.001 ? std::atan2(d.y(), d.x()) : 0;
  if (theta > std::numbers::pi / 2) theta -= std::numbers::pi;
  if (theta < -std::numbers::pi / 2) theta += std::numbers::pi;
  const QPointF wanted =
      (a.start + a.end) / 2 + (size.height() / 2 + 4) * QPointF(-d.y() / l, d.x() / l);
  const double hx =
      (size.width() * std::abs(std::cos(theta)) + size.height() * std::abs(std::sin(theta))) / 2;
  const double hy =
      (size.width() * std::abs(std::sin(theta)) + size.height() * std::abs(std::cos(theta))) / 2;
  const QPointF centre(std::min(std::max(crop.left() + hx, crop.right() - hx),
                                std::max(crop.left() + hx, wanted.x())),
                       std::min(std::max(crop.top() + hy, crop.bottom() - hy),
                                std::max(crop.top() + hy, wanted.y())));
  painter.save();
  painter.translate(centre);
  painter.rotate(theta * 180 / std::numbers::pi);
  painter.setFont(font);
  painter.setPen(a.color);
  painter.drawText(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()),
                   Qt::AlignCenter, text);
  painter.restore();
}

void AnnotationPainter::paint(QPainter& painter, const EditorAnnotation& a,
                              const QList<EditorAnnotation>& all, const QRectF& crop,
                              bool smoothCurve) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  const double lw = a.lineWidth;
  switch (a.tool) {
  case EditorTool::none:
  case EditorTool::moveSelection:
    return;
  case EditorTool::rectangle:
    painter.setPen(squarePen(a.color, lw));
    painter.drawRect(spannedRect(a.start, a.end));
    return;
  case EditorTool::circle:
    painter.setPen(squarePen(a.color, lw));
    painter.drawEllipse(spannedRect(a.start, a.end));
    return;
  case EditorTool::arrow: {
    QPainterPath path;
    for (const auto& [from, to] : arrowStrokeSegments(a.start, a.end, lw)) {
      path.moveTo(from);
      path.lineTo(to);
    }
    painter.setPen(roundPen(a.color, lw));
    painter.drawPath(path);
    return;
  }
  case EditorTool::curvedArrow: {
    QPainterPath path;
    if (smoothCurve)
      addSmoothCurve(path, freehandPoints(a));
    else
      addPolyline(path, freehandPoints(a));
    if (const auto head = curveArrowHeadPoints(a, smoothCurve)) {
      const std::vector<QPointF> p = filteredCurvePoints(freehandPoints(a));
      const std::vector<QPointF> s = smoothCurve ? sampledSmoothCurvePoints(p, 8) : p;
      const QPointF tip = s.back();
      path.moveTo(tip);
      path.lineTo(head->first);
      path.moveTo(tip);
      path.lineTo(head->second);
    }
    painter.setPen(roundPen(a.color, lw));
    painter.drawPath(path);
    return;
  }
  case EditorTool::pencil: {
    const std::vector<QPointF> p = freehandPoints(a);
    QPainterPath path(p.front());
    for (size_t i = 1; i < p.size(); ++i)
      path.lineTo(p[i]);
    painter.setPen(roundPen(a.color, lw));
    painter.drawPath(path);
    return;
  }
  case EditorTool::text: {
    const QRectF b = AnnotationHitTest::bounds(a);
    painter.setPen(a.color);
    painter.setFont(EditorFonts::text(lw));
    painter.drawText(b.adjusted(2, 8, -2, -8), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     a.text);
    return;
  }
  case EditorTool::emoji: {
    const QRectF b = AnnotationHitTest::bounds(a);
    painter.setFont(EditorFonts::emoji(std::max(0.8 * std::min(b.width(), b.height()), 24.0)));
    painter.setPen(Qt::black);
    painter.drawText(b, Qt::AlignCenter | Qt::TextDontClip, a.text);
    return;
  }
  case EditorTool::marker:
    paintMarker(painter, a, AnnotationLayout::markerDisplayNumber(all, a), crop);
    return;
  case EditorTool::colorSampler:
    paintColorSample(painter, a, crop);
    return;
  case EditorTool::ruler:
    paintRuler(painter, a, crop);
    return;
  case EditorTool::mosaic:
    paintMosaic(painter, spannedRect(a.start, a.end));
    return;
  case EditorTool::magnifier:
    paintMagnifier(painter, a);
    return;
  }
}

} // namespace olvu
