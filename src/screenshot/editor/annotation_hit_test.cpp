/*
 * Works out where each annotation lies on the image and whether a point touches it. Labels,
 * callouts and text are measured with their fonts first; `bounds` joins these parts into one box,
 * while `isOnStroke` tests the finer shape. `pick` uses both, the stroke to find candidates and
 * the box's area to choose between them. `markerHitPart` and `colorSamplerDragPart` then name the
 * part that was hit, and `handleAt` looks for resize handles on the box. Nothing is kept between
 * calls: the crop, the scale, the image width and the marker being edited come in with the
 * `Context`.
 */
#include "screenshot/editor/annotation_hit_test.h"

#include "foundation/app_localization.h"
#include "screenshot/editor/annotation_layout.h"
#include "screenshot/editor/editor_fonts.h"
#include "screenshot/editor/editor_geometry.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace olvu::AnnotationHitTest {

namespace {

using namespace EditorGeometry;

// The box around the points with `m` added on each side, at least 1 by 1. A single point with `m`
// 6 gives a 12 by 12 box centred on it.
QRectF grownBox(const std::vector<QPointF>& points, double m) {
  double minX = std::numeric_limits<double>::max(), minY = minX;
  // `lowest`, not `min`: for a double `min` is the smallest positive value, which would break
  // points with negative coordinates.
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
    // A copy, since `push_back` may move the vector's memory. The line goes to one side of the
    // head, back to the tip and out to the other side, so one polyline covers the curve and its
    // head without a false segment between the two sides.
    const QPointF tip = s.back();
    s.push_back(head->first);
    s.push_back(tip);
    s.push_back(head->second);
  }
  return s;
}

bool nearPolyline(const QPointF& p, const std::vector<QPointF>& points, double reach) {
  // Fewer than two points make no segment, so they are never hit.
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

std::vector<QPointF> colorConnector(const EditorAnnotation& a, const Context& c) {
  return AnnotationLayout::colorConnectorPoints(a.start, colorControlRect(a, c));
}

bool nearMarkerConnector(const QPointF& p, const EditorAnnotation& a, const QRectF& callout,
                         double t) {
  return distanceToSegment(p, AnnotationLayout::connectorStart(a.start, callout),
                           AnnotationLayout::nearestPoint(a.start, callout)) <= strokeReach(a, t);
}

// The ruler's direction turned by half a circle where needed, so the label never stands upside
// down: a ruler drawn towards (-1, -1) has -135 degrees and gets 45. A ruler with almost no length
// counts as level.
double rulerAngle(const QPointF& d) {
  double theta = std::hypot(d.x(), d.y()) > 0.001 ? std::atan2(d.y(), d.x()) : 0;
  if (theta > std::numbers::pi / 2) theta -= std::numbers::pi;
  if (theta < -std::numbers::pi / 2) theta += std::numbers::pi;
  return theta;
}

QString placeholder() {
  return AppLocalization::currentString(QStringLiteral("输入文字"));
}

// The height of `text` wrapped into `width`, or of one line of the font when that is higher.
double wrappedHeight(const QString& text, const QFont& font, double width) {
  const QFontMetricsF metrics(font);
  const QRectF laid = metrics.boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e7),
                                           Qt::AlignLeft | Qt::TextWordWrap, text);
  return std::max(std::ceil(laid.height()), std::ceil(metrics.height()));
}

} // namespace

QFont calloutFont() {
  return EditorFonts::text(18, QFont::DemiBold);
}

QFont colorLabelFont() {
  return EditorFonts::mono(15);
}

bool calloutShown(const EditorAnnotation& a, const Context& c) {
  return AnnotationLayout::showsCallout(a.text, c.editingMarker == a.id);
}

QRectF markerCalloutRect(const EditorAnnotation& a, const Context& c) {
  // Measured without the spaces around the text. `markerCalloutTextRect` measures in the same way
  // and must go on doing so, or its text area would not fit this callout.
  const double measured = QFontMetricsF(calloutFont()).horizontalAdvance(a.text.trimmed());
  return AnnotationLayout::constrainedCalloutRect(
      a.end, AnnotationLayout::calloutSize(a.text, measured), c.crop);
}

std::optional<QRectF> markerCalloutTextRect(const EditorAnnotation& a, const Context& c) {
  const double measured = QFontMetricsF(calloutFont()).horizontalAdvance(a.text.trimmed());
  return AnnotationLayout::calloutTextHitRect(a.text, measured, markerCalloutRect(a, c),
                                              c.editingMarker == a.id);
}

QSizeF colorLabelSize(const QString& text) {
  return AnnotationLayout::colorLabelSize(
      QFontMetricsF(colorLabelFont()).size(Qt::TextSingleLine, text));
}

QRectF colorControlRect(const EditorAnnotation& a, const Context& c) {
  return AnnotationLayout::colorControlRect(a.end, colorLabelSize(a.text), c.crop);
}

// The label's box before it is turned; the drawing angle goes out through `angle` when that is not
// null. `rulerLabelVisualBounds` gives the room the turned label takes.
QRectF rulerLabelRect(const EditorAnnotation& a, const Context& c, double* angle) {
  const QString text = AnnotationLayout::rulerMeasurementText(a.start, a.end, c.scale);
  const QSizeF measured = QFontMetricsF(EditorFonts::mono(15)).size(Qt::TextSingleLine, text);
  const QSizeF size(std::ceil(measured.width() + 16), std::ceil(measured.height() + 8));
  const QPointF d = a.end - a.start;
  // Kept above zero because the normal below divides by it.
  const double l = std::max(std::hypot(d.x(), d.y()), 0.001);
  const double theta = rulerAngle(d);
  if (angle) *angle = theta;
  // Beside the ruler's middle, half the label's height plus 4 away along the normal. From (0, 0)
  // to (100, 0) with a label 20 high the centre is (50, 14); drawn the other way round it is (50,
  // -14), so the side follows the drawing direction.
  const QPointF wanted =
      (a.start + a.end) / 2 + (size.height() / 2 + 4) * QPointF(-d.y() / l, d.x() / l);
  // Half the width and height of the turned label: one of 80 by 24 at 90 degrees gives 12 and 40.
  const double hx =
      (size.width() * std::abs(std::cos(theta)) + size.height() * std::abs(std::sin(theta))) / 2;
  const double hy =
      (size.width() * std::abs(std::sin(theta)) + size.height() * std::abs(std::cos(theta))) / 2;
  const QRectF& g = c.crop;
  // Keeps the turned label inside the crop. Where the crop is too small the lower limit wins: with
  // a crop from 0 to 50 and `hx` 40 the limits are 40 and 10, and the centre goes to 40, so the
  // label starts at the left edge. `std::clamp` must not be given limits in that order.
  const QPointF centre(
      std::min(std::max(g.left() + hx, g.right() - hx), std::max(g.left() + hx, wanted.x())),
      std::min(std::max(g.top() + hy, g.bottom() - hy), std::max(g.top() + hy, wanted.y())));
  return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

QRectF rulerLabelVisualBounds(const EditorAnnotation& a, const Context& c) {
  double theta = 0;
  const QRectF r = rulerLabelRect(a, c, &theta);
  const double w = r.width() * std::abs(std::cos(theta)) + r.height() * std::abs(std::sin(theta));
  const double h = r.width() * std::abs(std::sin(theta)) + r.height() * std::abs(std::cos(theta));
  return QRectF(r.center() - QPointF(w / 2, h / 2), QSizeF(w, h));
}

QSizeF measuredTextContentSize(const QString& text, const QFont& font, double maxWidth,
                               bool usePlaceholderWhenEmpty) {
  const QFontMetricsF metrics(font);
  const QString shown = usePlaceholderWhenEmpty && text.isEmpty() ? placeholder() : text;
  // The placeholder's width is the least width even when the placeholder is not shown, so empty or
  // very short text keeps an area that can be hit.
  double w = metrics.horizontalAdvance(placeholder());
  for (const QString& line : shown.split(u'\n'))
    w = std::max(w, metrics.horizontalAdvance(line.isEmpty() ? QStringLiteral(" ") : line));
  // Lines longer than `maxWidth` are not cut: the height is measured with wrapping at this width,
  // so they add lines instead.
  w = w > 1 ? std::min(maxWidth, w) : std::min(maxWidth, 1.0);
  return QSizeF(std::ceil(w), wrappedHeight(shown, font, w));
}

// For text `lineWidth` is the font size, at least 16 here. The box adds 4 to the width and 18 to
// the height and is at least 40 high: content of 100 by 30 gives 104 by 48, content 20 high gives
// 40.
QRectF textBounds(const EditorAnnotation& a, double imageWidth) {
  const QSizeF content =
      measuredTextContentSize(a.text, EditorFonts::text(std::max(a.lineWidth, 16.0)),
                              std::max(imageWidth - 40, 1.0), false);
  return QRectF(a.start, QSizeF(std::max(std::ceil(content.width() + 4), 1.0),
                                std::max(std::ceil(content.height() + 2 * 8 + 2), 40.0)));
}

// The input grows with its draft but does not shrink below `inputWidth`, unless the image leaves
// less room. In an image 500 wide the limit is 460: an input of 200 whose draft needs 300 becomes
// 300.
double grownTextInputWidth(const QString& draft, double textSize, double inputWidth,
                           double imageWidth) {
  // An image narrower than 168 still gets an input of 128.
  const double available = std::max(imageWidth - 40, 128.0);
  const double need = std::ceil(measuredTextContentSize(draft, EditorFonts::text(textSize),
                                                        std::max(available - 4, 1.0), true)
                                    .width() +
                                4);
  return std::min(available, std::max({inputWidth, need, 128.0}));
}

QSizeF textInputSize(const QString& draft, double textSize, double inputWidth, double imageWidth) {
  const double w = grownTextInputWidth(draft, textSize, inputWidth, imageWidth);
  const QString shown = draft.isEmpty() ? placeholder() : draft;
  // Wraps at the width without the 4 that `grownTextInputWidth` added, so the lines break where
  // the width was measured.
  const double h = wrappedHeight(shown, EditorFonts::text(textSize), std::max(w - 4, 1.0));
  return QSizeF(w, std::max(std::ceil(h + 2 * 4 + 2), 40.0));
}

QRectF bounds(const EditorAnnotation& a, const Context& c) {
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
    // The box comes from the drawn segments and not from the two ends alone, so the arrow's head
    // lies inside it too.
    for (const auto& [from, to] : arrowStrokeSegments(a.start, a.end, a.lineWidth)) {
      ends.push_back(from);
      ends.push_back(to);
    }
    return ends.empty() ? spannedRect(a.start, a.end) : grownBox(ends, m);
  }
  case EditorTool::curvedArrow: {
    const std::vector<QPointF> line = curveHitPolyline(a);
    return line.empty() ? spannedRect(a.start, a.end) : grownBox(line, m);
  }
  case EditorTool::pencil:
    return grownBox(freehandPoints(a), m);
  case EditorTool::ruler: {
    QRectF r = spannedRect(a.start, a.end).united(rulerLabelVisualBounds(a, c));
    // The ticks are joined in because they may reach out beyond the line and the label.
    for (const auto& [from, to] : AnnotationLayout::rulerTickSegments(a.start, a.end))
      r = r.united(spannedRect(from, to));
    const double d = std::max(a.lineWidth, 8.0);
    return r.adjusted(-d, -d, d, d);
  }
  case EditorTool::text:
    return textBounds(a, c.imageWidth);
  case EditorTool::emoji: {
    const QRectF r = spannedRect(a.start, a.end);
    // An emoji without a size in both directions gets 88 by 88 from its start point.
    return r.width() > 0 && r.height() > 0 ? integral(r) : QRectF(a.start, QSizeF(88, 88));
  }
  case EditorTool::marker: {
    QRectF r = markerBadge(a);
    if (calloutShown(a, c)) r = r.united(markerCalloutRect(a, c));
    return r.adjusted(-m, -m, m, m);
  }
  case EditorTool::colorSampler: {
    // The points go in as 1 by 1 boxes because `united` ignores a rectangle with no width and no
    // height.
    QRectF r = colorControlRect(a, c).united(QRectF(a.start, QSizeF(1, 1)));
    for (const QPointF& p : colorConnector(a, c))
      r = r.united(QRectF(p, QSizeF(1, 1)));
    return r.adjusted(-m, -m, m, m);
  }
  }
  return {};
}

bool isOnStroke(const QPointF& p, const EditorAnnotation& a, double t, const Context& c) {
  switch (a.tool) {
  case EditorTool::none:
  case EditorTool::moveSelection:
    return false;
  case EditorTool::rectangle: {
    const QRectF b = bounds(a, c);
    const double d = std::max(t, a.lineWidth / 2 + 1);
    const QRectF outer = b.adjusted(-d, -d, d, d);
    const QRectF inner = b.adjusted(d, d, -d, -d);
    // A rectangle too small to leave a hole, such as 12 by 12 with `d` 8, is hit anywhere.
    if (inner.width() <= 0 || inner.height() <= 0) return outer.contains(p);
    return outer.contains(p) && !inner.contains(p);
  }
  case EditorTool::circle: {
    const QRectF b = bounds(a, c);
    if (b.width() <= 0 || b.height() <= 0) return false;
    const QPointF centre = b.center();
    const double rx = std::max(b.width() / 2, 1.0);
    const double ry = std::max(b.height() / 2, 1.0);
    // The point must lie inside the ellipse grown by `t` and outside the one shrunk by `t`. With
    // `rx` 50 and `t` 8, a point 45 to the side is a hit (45/58 is below 1, 45/42 above), one 30
    // to the side is not. The inner radii stay at 1 or more, so a small circle does not divide by
    // zero.
    const double ox = (p.x() - centre.x()) / (rx + t), oy = (p.y() - centre.y()) / (ry + t);
    const double ix = (p.x() - centre.x()) / std::max(rx - t, 1.0);
    const double iy = (p.y() - centre.y()) / std::max(ry - t, 1.0);
    return ox * ox + oy * oy <= 1 && ix * ix + iy * iy >= 1;
  }
  case EditorTool::arrow:
    for (const auto& [from, to] : arrowStrokeSegments(a.start, a.end, a.lineWidth))
      if (distanceToSegment(p, from, to) <= strokeReach(a, t)) return true;
    return false;
  case EditorTool::curvedArrow:
    return nearPolyline(p, curveHitPolyline(a), strokeReach(a, t));
  case EditorTool::pencil:
    return nearPolyline(p, freehandPoints(a), strokeReach(a, t));
  case EditorTool::ruler: {
    // The label counts as a whole with its upright box, so the corners around a slanted label are
    // hit as well.
    if (rulerLabelVisualBounds(a, c).adjusted(-t, -t, t, t).contains(p)) return true;
    const double d = strokeReach(a, t);
    if (distanceToSegment(p, a.start, a.end) <= d) return true;
    for (const auto& [from, to] : AnnotationLayout::rulerTickSegments(a.start, a.end))
      if (distanceToSegment(p, from, to) <= d) return true;
    return false;
  }
  case EditorTool::text:
    return bounds(a, c).contains(p);
  case EditorTool::marker: {
    // A circle of 13 plus the tolerance around the start, not the larger `markerBadge` box, which
    // serves `bounds`.
    if (std::hypot(p.x() - a.start.x(), p.y() - a.start.y()) <= t + 13) return true;
    if (!calloutShown(a, c)) return false;
    const QRectF callout = markerCalloutRect(a, c);
    if (callout.adjusted(-t, -t, t, t).contains(p)) return true;
    return nearMarkerConnector(p, a, callout, t);
  }
  case EditorTool::colorSampler:
    if (colorControlRect(a, c).adjusted(-t, -t, t, t).contains(p)) return true;
    return nearPolyline(p, colorConnector(a, c), strokeReach(a, t));
  case EditorTool::magnifier:
    return ellipseContains(p, bounds(a, c), t);
  case EditorTool::emoji:
  case EditorTool::mosaic:
    return bounds(a, c).adjusted(-t, -t, t, t).contains(p);
  }
  return false;
}

// The same tests in the same order as the marker case of `isOnStroke`; change them together, or a
// marker could be picked without a part being found. The badge comes first and wins where the
// callout covers it.
std::optional<MarkerHitPart> markerHitPart(const QPointF& p, const EditorAnnotation& a, double t,
                                           const Context& c) {
  if (a.tool != EditorTool::marker) return std::nullopt;
  if (std::hypot(p.x() - a.start.x(), p.y() - a.start.y()) <= t + 13) return MarkerHitPart::badge;
  if (!calloutShown(a, c)) return std::nullopt;
  const QRectF callout = markerCalloutRect(a, c);
  if (callout.adjusted(-t, -t, t, t).contains(p)) {
    const auto text = markerCalloutTextRect(a, c);
    // The tolerance around the callout and its rim count as the callout; only the text's own area
    // counts as text.
    return text && text->contains(p) ? MarkerHitPart::calloutText : MarkerHitPart::callout;
  }
  if (nearMarkerConnector(p, a, callout, t)) return MarkerHitPart::connector;
  return std::nullopt;
}

std::optional<ColorSamplerDragPart>
colorSamplerDragPart(const QPointF& p, const EditorAnnotation& a, double t, const Context& c) {
  if (a.tool != EditorTool::colorSampler) return std::nullopt;
  // Tested before `isOnStroke`, which is true for the label too. What is left for `whole` is the
  // connector.
  if (colorControlRect(a, c).adjusted(-t, -t, t, t).contains(p)) return ColorSamplerDragPart::label;
  if (isOnStroke(p, a, t, c)) return ColorSamplerDragPart::whole;
  return std::nullopt;
}

std::optional<EditorAnnotation> pick(const QList<EditorAnnotation>& annotations, const QPointF& p,
                                     const Context& c) {
  std::optional<EditorAnnotation> chosen;
  double area = 0;
  for (const EditorAnnotation& a : annotations) {
    if (!isOnStroke(p, a, kTolerance, c)) continue;
    const QRectF b = bounds(a, c);
    const double candidate = b.width() * b.height();
    // The smallest box wins, so a 20 by 20 shape (400) can be picked on top of a 200 by 100 one
    // (20000), whatever their order. With equal areas the earlier one in the list stays.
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

std::optional<ResizeHandle> handleAt(const QPointF& p, const EditorAnnotation& a,
                                     const Context& c) {
  const QRectF r = bounds(a, c);
  // On a small annotation the circles of radius 8 overlap, and the first handle in the order of
  // `kAllResizeHandles` is taken, not the nearest.
  for (ResizeHandle h : kAllResizeHandles) {
    const QPointF centre = handlePosition(h, r);
    if (std::hypot(p.x() - centre.x(), p.y() - centre.y()) <= 8) return h;
  }
  return std::nullopt;
}

} // namespace olvu::AnnotationHitTest
