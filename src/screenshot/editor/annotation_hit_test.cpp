#include "screenshot/editor/annotation_hit_test.h"

#include "screenshot/editor/editor_fonts.h"
#include "screenshot/editor/editor_geometry.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace olvu::AnnotationHitTest {

namespace {

using namespace EditorGeometry;

QRectF grownBox(const std::vector<QPointF>& points, double m) {
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  for (const QPointF& p : points) {
    minX = std::min(minX, p.x());
    minY = std::min(minY, p.y());
    maxX = std::max(maxX, p.x());
    maxY = std::max(maxY, p.y());
  }
  return QRectF(minX - m, minY - m, std::max(maxX - minX + 2 * m, 1.0),
                std::max(maxY - minY + 2 * m, 1.0));
}

std::vector<QPointF> curveHitPolyline(const EditorAnnotation& a) {
  std::vector<QPointF> s = sampledSmoothCurvePoints(filteredCurvePoints(freehandPoints(a)), 8);
  if (const auto head = curveArrowHeadPoints(a, true); head && !s.empty()) {
    const QPointF tip = s.back();
    s.push_back(head->first);
    s.push_back(tip);
    s.push_back(head->second);
  }
  return s;
}

bool nearPolyline(const QPointF& p, const std::vector<QPointF>& points, double reach) {
  if (points.size() < 2) return false;
  for (size_t i = 1; i < points.size(); ++i)
    if (distanceToSegment(p, points[i - 1], points[i]) <= reach) return true;
  return false;
}

double strokeReach(const EditorAnnotation& a, double t) {
  return std::max(t, a.lineWidth + 2);
}

QRectF markerBadge(const EditorAnnotation& a) {
  return QRectF(a.start.x() - 18, a.start.y() - 21, 36, 42);
}

} // namespace

QSizeF textBoxSize(const QString& text, double fontSize) {
  const QFontMetricsF metrics(EditorFonts::text(std::max(fontSize, 16.0)));
  const QString shown = text.isEmpty() ? QStringLiteral(" ") : text;
  const QRectF r = metrics.boundingRect(QRectF(0, 0, 100000, 100000), Qt::AlignLeft, shown);
  return QSizeF(std::ceil(std::max(r.width(), 1.0)) + 4,
                std::ceil(std::max(r.height(), metrics.height())) + 16);
}

QRectF bounds(const EditorAnnotation& a) {
  const double m = std::max(a.lineWidth, 6.0);
  switch (a.tool) {
  case EditorTool::moveSelection:
    return {};
  case EditorTool::none:
  case EditorTool::rectangle:
  case EditorTool::circle:
  case EditorTool::mosaic:
    return spannedRect(a.start, a.end);
  case EditorTool::magnifier:
    return integral(spannedRect(a.start, a.end));
  case EditorTool::arrow: {
    std::vector<QPointF> ends;
    for (const auto& [from, to] : arrowStrokeSegments(a.start, a.end, a.lineWidth)) {
      ends.push_back(from);
      ends.push_back(to);
    }
    return grownBox(ends, m);
  }
  case EditorTool::curvedArrow:
    return grownBox(curveHitPolyline(a), m);
  case EditorTool::pencil:
  case EditorTool::ruler:
    return grownBox(freehandPoints(a), m);
  case EditorTool::text:
    return QRectF(a.start, textBoxSize(a.text, a.lineWidth));
  case EditorTool::emoji: {
    const QRectF r = spannedRect(a.start, a.end);
    return r.width() > 0 && r.height() > 0 ? integral(r) : QRectF(a.start, QSizeF(88, 88));
  }
  case EditorTool::marker:
  case EditorTool::colorSampler: {
    QRectF r = markerBadge(a);
    if (!a.text.trimmed().isEmpty()) r = r.united(QRectF(a.end, QSizeF(76, 42)));
    return r.adjusted(-m, -m, m, m);
  }
  }
  return {};
}

bool isOnStroke(const QPointF& p, const EditorAnnotation& a, double t) {
  const QRectF b = bounds(a);
  switch (a.tool) {
  case EditorTool::none:
  case EditorTool::moveSelection:
    return false;
  case EditorTool::rectangle: {
    const double d = std::max(t, a.lineWidth / 2 + 1);
    const QRectF outer = b.adjusted(-d, -d, d, d);
    const QRectF inner = b.adjusted(d, d, -d, -d);
    if (inner.width() <= 0 || inner.height() <= 0) return outer.contains(p);
    return outer.contains(p) && !inner.contains(p);
  }
  case EditorTool::circle: {
    if (b.width() <= 0 || b.height() <= 0) return false;
    const QPointF c = b.center();
    const double rx = std::max(b.width() / 2, 1.0);
    const double ry = std::max(b.height() / 2, 1.0);
    const double ox = (p.x() - c.x()) / (rx + t), oy = (p.y() - c.y()) / (ry + t);
    const double ix = (p.x() - c.x()) / std::max(rx - t, 1.0);
    const double iy = (p.y() - c.y()) / std::max(ry - t, 1.0);
    return ox * ox + oy * oy <= 1 && ix * ix + iy * iy >= 1;
  }
  case EditorTool::arrow:
    for (const auto& [from, to] : arrowStrokeSegments(a.start, a.end, a.lineWidth))
      if (distanceToSegment(p, from, to) <= strokeReach(a, t)) return true;
    return false;
  case EditorTool::curvedArrow:
    return nearPolyline(p, curveHitPolyline(a), strokeReach(a, t));
  case EditorTool::pencil:
  case EditorTool::ruler:
    return nearPolyline(p, freehandPoints(a), strokeReach(a, t));
  case EditorTool::text:
    return b.contains(p);
  case EditorTool::marker:
  case EditorTool::colorSampler:
    if (std::hypot(p.x() - a.start.x(), p.y() - a.start.y()) <= t + 13) return true;
    return !a.text.trimmed().isEmpty() &&
           QRectF(a.end, QSizeF(76, 42)).adjusted(-t, -t, t, t).contains(p);
  case EditorTool::magnifier:
    return ellipseContains(p, b, t);
  case EditorTool::emoji:
  case EditorTool::mosaic:
    return b.adjusted(-t, -t, t, t).contains(p);
  }
  return false;
}

std::optional<EditorAnnotation> pick(const QList<EditorAnnotation>& annotations, const QPointF& p) {
  std::optional<EditorAnnotation> chosen;
  double area = 0;
  for (const EditorAnnotation& a : annotations) {
    if (!isOnStroke(p, a)) continue;
    const QRectF b = bounds(a);
    const double candidate = b.width() * b.height();
    if (!chosen || candidate < area) {
      chosen = a;
      area = candidate;
    }
  }
  return chosen;
}

QPointF handlePosition(ResizeHandle handle, const QRectF& r) {
  return EditorGeometry::handlePosition(handle, r);
}

std::optional<ResizeHandle> handleAt(const QPointF& p, const EditorAnnotation& a) {
  const QRectF r = bounds(a);
  for (ResizeHandle h : kAllResizeHandles) {
    const QPointF c = handlePosition(h, r);
    if (std::hypot(p.x() - c.x(), p.y() - c.y()) <= 8) return h;
  }
  return std::nullopt;
}

} // namespace olvu::AnnotationHitTest
