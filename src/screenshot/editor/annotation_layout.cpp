/*
 * Turns plain numbers, points and texts into the sizes, boxes and line points of markers, colour
 * samples and rulers. Nothing is kept between calls. Boxes are placed first: connectorStart,
 * nearestPoint and colorConnectorPoints then aim a line at a finished box. Later steps reuse
 * numbers fixed here, such as the 15 point swatch.
 */
#include "screenshot/editor/annotation_layout.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace olvu::AnnotationLayout {

QString markerGlyph(int n) {
  if (n >= 1 && n <= 20) return QString(QChar(char16_t(0x2460 + n - 1)));
  return QString::number(n);
}

// Agrees with markerDisplayNumber for a marker appended at the end: with three markers in the list
// both give 4.
int nextMarkerNumber(const QList<EditorAnnotation>& annotations) {
  return int(std::count_if(
             annotations.begin(), annotations.end(),
             [](const EditorAnnotation& a) { return a.tool == EditorTool::marker; })) +
         1;
}

int markerDisplayNumber(const QList<EditorAnnotation>& annotations, const EditorAnnotation& a) {
  int count = 0;
  for (const EditorAnnotation& other : annotations) {
    if (other.tool != EditorTool::marker) continue;
    ++count;
    if (other.id == a.id) return count;
  }
  const QByteArray text = a.text.trimmed().toUtf8();
  const char* first = text.constData();
  const char* last = first + text.size();
  // std::from_chars accepts a minus sign but no leading plus, so the plus is skipped by hand.
  if (first != last && *first == '+') ++first;
  long long value = 0;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // The whole text has to be a number that fits an int: "7" is used, while "7a" falls through to
  // the count.
  if (first != last && ec == std::errc() && ptr == last && value >= INT_MIN && value <= INT_MAX)
    return int(value);
  return count + 1;
}

bool showsCallout(const QString& text, bool isEditing) {
  return isEditing || !text.trimmed().isEmpty();
}

// Pads the text by 16 on each side: a width of 50.5 gives 51 + 32 = 83, and 40 gives the minimum
// of 76.
QSizeF calloutSize(const QString& text, double measuredTextWidth) {
  if (text.trimmed().isEmpty()) return {76, 42};
  return {std::max(std::ceil(measuredTextWidth) + 32, 76.0), 42};
}

// The size is cut to the allowed area before placing, so the right and bottom limits cannot push
// the box out on the other side. With 0 to 100 allowed, a width of 76 at x 50 moves to 24.
QRectF constrainedCalloutRect(const QPointF& origin, const QSizeF& size, const QRectF& allowed) {
  const double w = std::min(std::max(allowed.width(), 1.0), std::max(size.width(), 1.0));
  const double h = std::min(std::max(allowed.height(), 1.0), std::max(size.height(), 1.0));
  const double x = std::min(std::max(origin.x(), allowed.left()), allowed.right() - w);
  const double y = std::min(std::max(origin.y(), allowed.top()), allowed.bottom() - h);
  return {x, y, w, h};
}

std::optional<QRectF> calloutTextHitRect(const QString& text, double measuredTextWidth,
                                         const QRectF& callout, bool isEditing) {
  const bool empty = text.trimmed().isEmpty();
  if (!isEditing && empty) return std::nullopt;
  // An empty box being edited stays clickable: a 76 by 42 callout gives 44 + 8 = 52 by 28,
  // centred.
  const double w = empty ? callout.width() - 32 : std::ceil(measuredTextWidth);
  const double width = std::min(std::max(w + 8, 24.0), std::max(callout.width() - 16, 1.0));
  const double height = std::max(callout.height() - 14, 18.0);
  return QRectF(callout.center().x() - width / 2, callout.center().y() - height / 2, width, height);
}

QPointF nearestPoint(const QPointF& p, const QRectF& r) {
  // std::clamp needs its low bound no higher than its high one, which the inner max ensures for a
  // rectangle of negative size.
  return {std::clamp(p.x(), r.left(), std::max(r.left(), r.right())),
          std::clamp(p.y(), r.top(), std::max(r.top(), r.bottom()))};
}

QPointF connectorStart(const QPointF& c, const QRectF& callout) {
  const QPointF target = nearestPoint(c, callout);
  const QPointF d = target - c;
  const double length = std::hypot(d.x(), d.y());
  // A centre inside the callout is its own nearest point, so there is no direction to divide by.
  if (length <= 0.001) return c;
  return c + d / length * 13;
}

QSizeF colorLabelSize(const QSizeF& measured) {
  return {std::ceil(measured.width() + 8), std::ceil(measured.height() + 4)};
}

// The left and top edges win when the control is too large. With 0 to 200 allowed and a label of
// 60, the width is 78 and an end at 150 moves to 122.
QRectF colorControlRect(const QPointF& end, const QSizeF& label, const QRectF& allowed) {
  const double w = label.width() + 18;
  const double h = std::max(label.height(), 15.0);
  const double x =
      std::min(std::max(allowed.left(), allowed.right() - w), std::max(allowed.left(), end.x()));
  const double y =
      std::min(std::max(allowed.top(), allowed.bottom() - h), std::max(allowed.top(), end.y()));
  return {x, y, w, h};
}

std::vector<QPointF> colorConnectorPoints(const QPointF& sample, const QRectF& control) {
  const QRectF swatch(control.left(), control.center().y() - 7.5, 15, 15);
  const QPointF target(sample.x() <= control.center().x() ? swatch.left() : swatch.right(),
                       swatch.center().y());
  // The slanted leg covers at most 58 across, and the rest runs level. A target 100 away bends at
  // 58; one 30 away bends at the target itself.
  const double step = std::min(std::abs(target.x() - sample.x()), 58.0);
  const QPointF elbow(sample.x() + (target.x() >= sample.x() ? step : -step), target.y());
  return {sample, elbow, target};
}

QString rulerMeasurementText(const QPointF& start, const QPointF& end, double scale) {
  const double d = std::hypot(end.x() - start.x(), end.y() - start.y());
  return QString::number(std::llround(std::max(scale, 1.0) * d)) + QStringLiteral("px");
}

std::vector<std::pair<QPointF, QPointF>> rulerTickSegments(const QPointF& start,
                                                           const QPointF& end) {
  const QPointF d = end - start;
  // The floor avoids dividing by zero; a ruler of no length gets ticks of no length.
  const double l = std::max(std::hypot(d.x(), d.y()), 0.001);
  const QPointF n(-d.y() / l * 6, d.x() / l * 6);
  return {{start - n, start + n}, {end - n, end + n}};
}

} // namespace olvu::AnnotationLayout
