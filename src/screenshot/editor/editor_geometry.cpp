/*
 * Works out the editor's geometry from its arguments alone and keeps no state, so equal input
 * gives equal results wherever it is called. Crops, bars and hit tests use points counted from the
 * image's top left corner; the pinned image and the typed sizes convert to other units or axes. A
 * freehand curve passes through several steps: close points are dropped, the rest become cubic
 * pieces, these are sampled, and the end of the samples gives the arrow head its direction. Many
 * limits are nested min and max calls in which the outer one wins when the two conflict, so their
 * order matters.
 */
#include "screenshot/editor/editor_geometry.h"

#include <QLineF>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace olvu::EditorGeometry {

namespace {

double length(const QPointF& p) {
  return std::hypot(p.x(), p.y());
}

double distance(const QPointF& a, const QPointF& b) {
  return length(b - a);
}

// A corner handle moves one edge on each axis. The top and bottom handles move neither side edge,
// and movedEdge then returns the horizontal axis unchanged.
bool movesLeftEdge(ResizeHandle h) {
  return h == ResizeHandle::topLeft || h == ResizeHandle::bottomLeft || h == ResizeHandle::left;
}
bool movesRightEdge(ResizeHandle h) {
  return h == ResizeHandle::topRight || h == ResizeHandle::right || h == ResizeHandle::bottomRight;
}
bool movesTopEdge(ResizeHandle h) {
  return h == ResizeHandle::topLeft || h == ResizeHandle::top || h == ResizeHandle::topRight;
}
bool movesBottomEdge(ResizeHandle h) {
  return h == ResizeHandle::bottomLeft || h == ResizeHandle::bottom ||
         h == ResizeHandle::bottomRight;
}

// One axis of a handle drag: the moving edge follows the pointer inside [0, limit], never
// closer than the minimum to the fixed edge.
std::pair<double, double> movedEdge(double low, double high, double delta, bool movesLow,
                                    bool movesHigh, double limit) {
  // Dragging the low edge of 100..300 by 250 would put it at 350; it stops at 300 minus the
  // minimum. The image's edge is applied last and wins: if the fixed edge is nearer to it than the
  // minimum, the moving edge ends on the image's edge.
  const double minimum = EditorMetrics::kMinCropSide;
  if (movesLow) low = std::max(0.0, std::min(low + delta, high - minimum));
  if (movesHigh) high = std::min(limit, std::max(high + delta, low + minimum));
  return {low, high};
}

} // namespace

// Grows outwards to whole points and never cuts into the area: 10.2 to 20.1 becomes 10 to 21, a
// width of 11.
QRectF integral(const QRectF& r) {
  const QRectF n = r.normalized();
  const double left = std::floor(n.left());
  const double top = std::floor(n.top());
  return QRectF(left, top, std::ceil(n.right()) - left, std::ceil(n.bottom()) - top);
}

QRectF initialCrop(const QRectF& selection, const QSizeF& imageSize) {
  const QRectF image(QPointF(), imageSize);
  const QRectF clipped = selection.normalized().intersected(image);
  // A click without a drag, or a selection wholly outside the image, selects the entire image.
  if (clipped.width() <= 0 || clipped.height() <= 0) return image;
  return integral(clipped);
}

// Gives an empty crop a frame of at least one point, so its handles and border still have a place.
QRectF highlightedFrame(const QRectF& crop) {
  return QRectF(crop.topLeft(), QSizeF(std::max(crop.width(), 1.0), std::max(crop.height(), 1.0)));
}

QPointF handlePosition(ResizeHandle handle, const QRectF& crop) {
  const QRectF f = highlightedFrame(crop);
  switch (handle) {
  case ResizeHandle::topLeft:
    return f.topLeft();
  case ResizeHandle::top:
    return {f.center().x(), f.top()};
  case ResizeHandle::topRight:
    return {f.right(), f.top()};
  case ResizeHandle::right:
    return {f.right(), f.center().y()};
  case ResizeHandle::bottomRight:
    return f.bottomRight();
  case ResizeHandle::bottom:
    return {f.center().x(), f.bottom()};
  case ResizeHandle::bottomLeft:
    return {f.left(), f.bottom()};
  case ResizeHandle::left:
    return {f.left(), f.center().y()};
  }
  return f.topLeft();
}

// Each handle is grabbed within a square around its centre, edges included. Where squares overlap
// on a small crop, the earlier handle in kAllResizeHandles wins.
std::optional<ResizeHandle> handleAt(const QPointF& p, const QRectF& crop) {
  const double half = EditorMetrics::kHandleHitSide / 2;
  for (ResizeHandle h : kAllResizeHandles) {
    const QPointF c = handlePosition(h, crop);
    if (std::abs(p.x() - c.x()) <= half && std::abs(p.y() - c.y()) <= half) return h;
  }
  return std::nullopt;
}

// The translation counts from the crop passed as initial. Feeding each result back in would add up
// the outward rounding and make the crop creep larger.
QRectF resizeCrop(const QRectF& initial, ResizeHandle handle, const QPointF& translation,
                  const QSizeF& imageSize) {
  const auto [left, right] =
      movedEdge(initial.left(), initial.right(), translation.x(), movesLeftEdge(handle),
                movesRightEdge(handle), imageSize.width());
  const auto [top, bottom] =
      movedEdge(initial.top(), initial.bottom(), translation.y(), movesTopEdge(handle),
                movesBottomEdge(handle), imageSize.height());
  return integral(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

// Changes the position and keeps the size. In an image 1000 wide, a crop of 300 pushed to 750
// stops at 700; one larger than the image stays at 0.
QRectF movedCrop(const QRectF& crop, const QPointF& initialOrigin, const QPointF& translation,
                 const QSizeF& imageSize) {
  auto axis = [](double v, double size, double limit) {
    if (v < 0) return 0.0;
    return std::round(std::min(v, std::max(limit - size, 0.0)));
  };
  const QPointF moved = initialOrigin + translation;
  return QRectF(axis(moved.x(), crop.width(), imageSize.width()),
                axis(moved.y(), crop.height(), imageSize.height()), crop.width(), crop.height());
}

// Each action adds 35 and each gap between two actions 1, so three give 530 + 105 + 2 = 637. The
// condition keeps the gap count from being -1 when there are none.
double toolbarWidth(int actions) {
  return 526 + 4 + 35.0 * actions + (actions > 0 ? actions - 1 : 0);
}

// Stands 52 points above the crop but never above 24: a crop top of 100 gives 48, a top of 40
// gives 24.
QPointF sizeBarOrigin(const QRectF& crop) {
  return {crop.left(), std::max(crop.top() - 38 - 14, 24.0)};
}

// Prefers the place below the crop. With a height of 900 and 100 reserved, the lowest top is 784:
// a crop ending at 700 puts the bar at 718. One from 300 to 850 would need 868, so the bar goes
// above the size bar, at 248 - 100 - 10 = 138. A crop over the full height leaves no room on
// either side, and the bar lies at 20, over the crop.
QPointF toolbarOrigin(const QSizeF& imageSize, const QRectF& crop, double reservedHeight,
                      double width) {
  const QRectF f = highlightedFrame(crop);
  const double lowestTop = std::max(imageSize.height() - reservedHeight - 16, 20.0);
  const double below = f.bottom() + 18;
  const double y =
      below <= lowestTop
          ? std::max(below, 20.0)
          : std::min(lowestTop, std::max(sizeBarOrigin(f).y() - reservedHeight - 10, 20.0));
  // Lines up the bar's right end with the crop's, keeping 20 points from the image's sides; if it
  // is too wide for that, the left margin wins.
  const double x =
      std::min(std::max(imageSize.width() - width - 20, 20.0), std::max(f.right() - width, 20.0));
  return {x, y};
}

std::optional<double> parseSelectionSize(const QString& text) {
  QString trimmed = text;
  auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (!trimmed.isEmpty() && blank(trimmed.front()))
    trimmed.remove(0, 1);
  while (!trimmed.isEmpty() && blank(trimmed.back()))
    trimmed.chop(1);
  if (trimmed.isEmpty()) return std::nullopt;
  const QByteArray bytes = trimmed.toUtf8();
  double value = 0;
  const char* first = bytes.constData();
  const char* last = first + bytes.size();
  // Reads a dot as the decimal sign whatever the locale. The pointer check refuses trailing text
  // such as "80px", while "1e3" passes as 1000.
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last) return std::nullopt;
  // from_chars also accepts "inf" and "nan". Written as a negated comparison, the first test
  // refuses nan as well, for which value <= 0 would be false.
  if (!(value > 0) || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Typed pixels become points: at scale 2, 1000 give 500, and 100 give 50, raised to 80. An image
// smaller than 80 wins over that minimum. The corner stays unless the new size would run over: x
// 1000 with width 500 in an image of 1440 moves to 940.
QRectF manualSelectionCrop(const QRectF& crop, double pixelWidth, double pixelHeight, double scale,
                           const QSizeF& imageSize) {
  const double s = std::max(scale, 1.0);
  const double w = std::min(imageSize.width(), std::max(pixelWidth / s, 80.0));
  const double h = std::min(imageSize.height(), std::max(pixelHeight / s, 80.0));
  const double x = std::min(imageSize.width() - w, std::max(crop.x(), 0.0));
  const double y = std::min(imageSize.height() - h, std::max(crop.y(), 0.0));
  return integral(QRectF(x, y, w, h));
}

QRectF pinnedImageFrame(const QRectF& crop, const QRectF& displayFrame) {
  // The crop counts down from the display's top edge; the screen space counts up.
  const double w = std::max(crop.width(), 1.0);
  const double h = std::max(crop.height(), 1.0);
  // The returned y is the lower edge: on a display from 0 to 900, a crop at 100 with height 200
  // gives 900 - 100 - 200 = 600.
  return QRectF(displayFrame.x() + crop.x(), displayFrame.bottom() - crop.y() - h, w, h);
}

QSize pinnedImagePixelSize(const QRectF& crop, double scale) {
  return QSize(std::max(int(std::lround(crop.width() * scale)), 1),
               std::max(int(std::lround(crop.height() * scale)), 1));
}

QPointF constrainedEndpoint(const QPointF& s, const QPointF& e, EditorTool tool, bool shift,
                            const QSizeF& imageSize) {
  // Without Shift the point is returned untouched, not even clamped to the image.
  if (!shift) return e;
  QPointF result = e;
  switch (tool) {
  case EditorTool::arrow:
  case EditorTool::curvedArrow:
  case EditorTool::pencil:
  case EditorTool::ruler: {
    const double l = distance(s, e);
    // Turns the line to the nearest multiple of 45 degrees and keeps its length: (0, 0) to (100,
    // 10) ends at about (100.5, 0). Shorter than half a point, it has no steady direction and is
    // left alone.
    if (l > 0.5) {
      const double step = std::numbers::pi / 4;
      const double theta = std::round(std::atan2(e.y() - s.y(), e.x() - s.x()) / step) * step;
      result = QPointF(s.x() + l * std::cos(theta), s.y() + l * std::sin(theta));
    }
    break;
  }
  case EditorTool::rectangle:
  case EditorTool::circle:
  case EditorTool::mosaic:
  case EditorTool::magnifier: {
    const double dx = e.x() - s.x();
    const double dy = e.y() - s.y();
    const double n = std::max(std::abs(dx), std::abs(dy));
    // The longer side sets both, and each keeps its own direction: a drag of (30, -50) becomes
    // (50, -50).
    if (n > 0) result = QPointF(s.x() + (dx < 0 ? -n : n), s.y() + (dy < 0 ? -n : n));
    break;
  }
  default:
    break;
  }
  // Staying inside the image comes last and takes precedence over the angle or the square.
  return QPointF(std::min(std::max(result.x(), 0.0), imageSize.width()),
                 std::min(std::max(result.y(), 0.0), imageSize.height()));
}

std::vector<QPointF> filteredCurvePoints(const std::vector<QPointF>& points) {
  if (points.empty()) return {};
  std::vector<QPointF> kept{points.front()};
  // Measures from the last kept point, not the previous one, so slow movement adds up: of 0, 1.5
  // and 2.5 on a line, 0 and 2.5 remain.
  for (size_t i = 1; i < points.size(); ++i)
    if (distance(kept.back(), points[i]) >= 2) kept.push_back(points[i]);
  // A tiny stroke keeps its end, so it still has two points and a direction.
  if (kept.size() == 1 && points.back() != kept.front()) kept.push_back(points.back());
  return kept;
}

double pathDistance(const std::vector<QPointF>& points) {
  double total = 0;
  for (size_t i = 1; i < points.size(); ++i)
    total += distance(points[i - 1], points[i]);
  return total;
}

// Keeps the point furthest from the line between the ends and repeats on both halves. For (0, 0),
// (5, 4), (10, 0) the middle is 4 away: it stays at a tolerance of 1 and goes at 5. The split is
// always an inner point, so both halves are shorter and the recursion ends.
std::vector<QPointF> simplifyCurvePoints(const std::vector<QPointF>& points, double tolerance) {
  if (points.size() < 3) return points;
  const QPointF first = points.front();
  const QPointF last = points.back();
  size_t index = 0;
  double greatest = -1;
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    const double d = distanceToSegment(points[i], first, last);
    if (d > greatest) {
      greatest = d;
      index = i;
    }
  }
  if (greatest <= tolerance) return {first, last};
  std::vector<QPointF> left = simplifyCurvePoints(
      std::vector<QPointF>(points.begin(), points.begin() + index + 1), tolerance);
  const std::vector<QPointF> right =
      simplifyCurvePoints(std::vector<QPointF>(points.begin() + index, points.end()), tolerance);
  // Skips the first point on the right, which is the split point that already ends the left half.
  left.insert(left.end(), right.begin() + 1, right.end());
  return left;
}

// The curve runs through the kept points. At each of them the tangent follows the line between its
// two neighbours, so adjoining pieces meet without a kink. Its length is weighted by square roots
// of the distances, which restrains overshoot where short and long gaps meet.
std::vector<CurveSegment> smoothCurveSegments(const std::vector<QPointF>& input) {
  const std::vector<QPointF> p = filteredCurvePoints(input);
  if (p.size() < 2) return {};
  std::vector<CurveSegment> segments;
  const size_t n = p.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    const QPointF p1 = p[i];
    const QPointF p2 = p[i + 1];
    // The ends lack a neighbour, so one is mirrored. With just (0, 0) and (9, 0) the mirrored
    // points are (-9, 0) and (18, 0), both factors are 1/6, and the controls land at 3 and 6: a
    // straight line.
    const QPointF p0 = i > 0 ? p[i - 1] : p1 + (p1 - p2);
    const QPointF p3 = i + 2 < n ? p[i + 2] : p2 + (p2 - p1);
    const double t1 = std::sqrt(std::max(distance(p0, p1), 0.001));
    const double t2 = t1 + std::sqrt(std::max(distance(p1, p2), 0.001));
    const double t3 = t2 + std::sqrt(std::max(distance(p2, p3), 0.001));
    const double k1 = std::max(t2 - t1, 0.001) / std::max(t2, 0.001) / 3;
    const double k2 = std::max(t2 - t1, 0.001) / std::max(t3 - t1, 0.001) / 3;
    segments.push_back({p1, p1 + k1 * (p2 - p0), p2 - k2 * (p3 - p1), p2});
  }
  return segments;
}

std::vector<QPointF> sampledSmoothCurvePoints(const std::vector<QPointF>& points,
                                              int samplesPerSegment) {
  const std::vector<CurveSegment> pieces = smoothCurveSegments(points);
  if (pieces.empty()) return filteredCurvePoints(points);
  const int k = std::max(samplesPerSegment, 2);
  std::vector<QPointF> samples{pieces.front().start};
  for (const CurveSegment& c : pieces) {
    // Starts at 1 because a piece's start is the previous piece's end, already in the list.
    for (int j = 1; j <= k; ++j) {
      const double t = double(j) / k;
      const double u = 1 - t;
      samples.push_back(u * u * u * c.start + 3 * t * u * u * c.control1 +
                        3 * t * t * u * c.control2 + t * t * t * c.end);
    }
  }
  return filteredCurvePoints(samples);
}

QPointF terminalDirectionStartPoint(const std::vector<QPointF>& points, const QPointF& tip,
                                    double minimumDistance) {
  if (points.size() < 2) return tip;
  // Walks back from the point before the last, since the final few often jitter and would twist
  // the arrow head. If none is far enough away, the point before the last has to do.
  for (size_t i = points.size() - 1; i-- > 0;)
    if (distance(points[i], tip) >= minimumDistance) return points[i];
  return points[points.size() - 2];
}

std::optional<std::pair<QPointF, QPointF>> arrowHeadPoints(const QPointF& a, const QPointF& b,
                                                           double lineWidth) {
  // Below half a point there is no direction to aim the head along.
  if (distance(a, b) <= 0.5) return std::nullopt;
  const double theta = std::atan2(b.y() - a.y(), b.x() - a.x());
  // The barbs are four line widths long, at least 14, and 30 degrees off the shaft. For (0, 0) to
  // (100, 0) at width 5 they are 20 long and end near (82.7, 10) and (82.7, -10).
  const double l = std::max(4 * lineWidth, 14.0);
  const double barb = std::numbers::pi / 6;
  return std::pair{b - l * QPointF(std::cos(theta - barb), std::sin(theta - barb)),
                   b - l * QPointF(std::cos(theta + barb), std::sin(theta + barb))};
}

std::vector<std::pair<QPointF, QPointF>> arrowStrokeSegments(const QPointF& a, const QPointF& b,
                                                             double lineWidth) {
  std::vector<std::pair<QPointF, QPointF>> segments{{a, b}};
  if (const auto head = arrowHeadPoints(a, b, lineWidth)) {
    segments.push_back({b, head->first});
    segments.push_back({b, head->second});
  }
  return segments;
}

// Without recorded points the start and end stand in, so the result is never empty.
std::vector<QPointF> freehandPoints(const EditorAnnotation& a) {
  if (a.points.isEmpty()) return {a.start, a.end};
  return std::vector<QPointF>(a.points.begin(), a.points.end());
}

std::optional<std::pair<QPointF, QPointF>> curveArrowHeadPoints(const EditorAnnotation& a,
                                                                bool smooth) {
  std::vector<QPointF> p = filteredCurvePoints(freehandPoints(a));
  // With smoothing on, the head takes its direction from the sampled curve, whose end can point
  // elsewhere than the raw points.
  if (smooth) p = sampledSmoothCurvePoints(p, 8);
  if (p.empty()) return std::nullopt;
  const QPointF tip = p.back();
  const QPointF base = terminalDirectionStartPoint(p, tip, std::max(1.5 * a.lineWidth, 4.0));
  return arrowHeadPoints(base, tip, a.lineWidth);
}

QRectF spannedRect(const QPointF& a, const QPointF& b) {
  return QRectF(a, b).normalized();
}

double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b) {
  if (a == b) return distance(p, a);
  const QPointF ab = b - a;
  // The clamp makes the nearer end count beyond the segment: from (0, 0) to (10, 0), the point (5,
  // 3) is 3 away and (14, 3) is 5. Equal ends were handled above, as they would divide by zero.
  const double t =
      std::clamp(QPointF::dotProduct(p - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
  return distance(p, a + t * ab);
}

// Grows both radii by the expansion: a 40 x 20 ellipse with 5 is tested with 25 and 15. A negative
// expansion shrinks them, to 1 at the least.
bool ellipseContains(const QPointF& p, const QRectF& r, double expansion) {
  if (r.width() <= 0 || r.height() <= 0) return false;
  const double nx = (p.x() - r.center().x()) / std::max(expansion + r.width() / 2, 1.0);
  const double ny = (p.y() - r.center().y()) / std::max(expansion + r.height() / 2, 1.0);
  return nx * nx + ny * ny <= 1;
}

QPointF markerCalloutOrigin(const QPointF& p, const QSizeF& imageSize) {
  const double width = 76;
  const double height = 42;
  // Flips to the left where the right side has no room: at x 900 in an image of 1000 the callout
  // would end at 1010, so it starts at 790.
  double x = p.x() + 34 + width <= imageSize.width() ? p.x() + 34 : p.x() - 34 - width;
  double y = p.y() - 12;
  // The inner max keeps the upper bound from falling below 0 in a tiny image, which std::clamp
  // does not allow.
  x = std::clamp(x, 0.0, std::max(imageSize.width() - width, 0.0));
  y = std::clamp(y, 0.0, std::max(imageSize.height() - height, 0.0));
  return {x, y};
}

// Maps the range of line widths evenly onto the range of text sizes, so the middle width gives the
// middle size; widths outside are clamped first.
double defaultTextSize(double lineWidth) {
  using namespace EditorMetrics;
  const double f =
      std::clamp((lineWidth - kMinLineWidth) / (kMaxLineWidth - kMinLineWidth), 0.0, 1.0);
  return kMinTextSize + f * (kMaxTextSize - kMinTextSize);
}

// Follows the shorter side: 200 x 160 gives 20 here and about 11.4 in the preview.
double mosaicOutputBlock(const QRectF& rect) {
  return std::max(std::min(rect.width(), rect.height()) * 0.125, 10.0);
}

double mosaicPreviewBlock(const QRectF& rect) {
  return std::max(std::min(rect.width(), rect.height()) / 14, 6.0);
}

// The frame is relative to the magnifier's top left corner and keeps its centre in place. With
// left 100, width 60 and m 2, x is -30 - 200 = -230; the centre at 130 then lands at 260 - 230 =
// 30, the middle of the 60.
QRectF magnifierImageFrame(const QRectF& r, double m, const QSizeF& imageSize) {
  return QRectF((1 - m) * r.width() / 2 - m * r.left(), (1 - m) * r.height() / 2 - m * r.top(),
                imageSize.width() * m, imageSize.height() * m);
}

} // namespace olvu::EditorGeometry
