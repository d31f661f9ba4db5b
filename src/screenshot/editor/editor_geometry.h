#pragma once

#include "screenshot/editor/editor_model.h"

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace olvu {

// The editor's pure geometry, in points with the origin at the top left of the display
// image. The canvas, the pointer handling and the rendering all take their shapes from here
// so that what is saved is what was seen.
namespace EditorGeometry {

// The smallest rectangle with integer edges that holds `r` (origin down, far edges up).
QRectF integral(const QRectF& r);

// The crop an editor starts with: the selection clipped to the image, made integral; the
// whole image when nothing of the selection lies on it.
QRectF initialCrop(const QRectF& selection, const QSizeF& imageSize);

// The crop with its width and height raised to at least 1.
QRectF highlightedFrame(const QRectF& crop);

QPointF handlePosition(ResizeHandle handle, const QRectF& crop);
// The handle whose 38-point hit square holds `p`, checked in handle order.
std::optional<ResizeHandle> handleAt(const QPointF& p, const QRectF& crop);

// The crop after dragging `handle` by `translation` from `initial`. Only the moving edges
// move: each is clamped to the image and to 80 points from its opposite edge, which stays
// where it was.
QRectF resizeCrop(const QRectF& initial, ResizeHandle handle, const QPointF& translation,
                  const QSizeF& imageSize);

// The crop moved by `translation` from `initialOrigin`, its size kept, inside the image.
QRectF movedCrop(const QRectF& crop, const QPointF& initialOrigin, const QPointF& translation,
                 const QSizeF& imageSize);

// Width of the toolbar's main bar with `actions` action buttons.
double toolbarWidth(int actions);
// The toolbar's top-left corner: under the crop when there is room, else above it.
QPointF toolbarOrigin(const QSizeF& imageSize, const QRectF& crop, double reservedHeight,
                      double toolbarWidth);
// Where the crop's size bar stands.
QPointF sizeBarOrigin(const QRectF& crop);

// A typed size: blanks around it allowed, the rest a whole C-locale number above 0.
std::optional<double> parseSelectionSize(const QString& text);
// The crop for a typed pixel size: at least 80 points a side, at most the image, the
// top-left corner kept where it fits.
QRectF manualSelectionCrop(const QRectF& crop, double pixelWidth, double pixelHeight, double scale,
                           const QSizeF& imageSize);

// Where a pinned copy of the crop stands in Olvu's screen space (y up; `displayFrame` the
// display's frame there), and its size in pixels.
QRectF pinnedImageFrame(const QRectF& crop, const QRectF& displayFrame);
QSize pinnedImagePixelSize(const QRectF& crop, double scale);

// The end of a drawing drag with Shift held: lines snap to 45 degrees, boxes become squares.
QPointF constrainedEndpoint(const QPointF& start, const QPointF& end, EditorTool tool, bool shift,
                            const QSizeF& imageSize);

// Freehand points with every point closer than 2 to the last kept one dropped.
std::vector<QPointF> filteredCurvePoints(const std::vector<QPointF>& points);
double pathDistance(const std::vector<QPointF>& points);
// Ramer-Douglas-Peucker.
std::vector<QPointF> simplifyCurvePoints(const std::vector<QPointF>& points, double tolerance);

struct CurveSegment {
  QPointF start, control1, control2, end;
};
// A centripetal Catmull-Rom spline through the filtered points, as cubic pieces.
std::vector<CurveSegment> smoothCurveSegments(const std::vector<QPointF>& points);
std::vector<QPointF> sampledSmoothCurvePoints(const std::vector<QPointF>& points,
                                              int samplesPerSegment);
QPointF terminalDirectionStartPoint(const std::vector<QPointF>& points, const QPointF& tip,
                                    double minimumDistance);

// The two barbs of an arrow head pointing back from `to`; none for a shaft of 0.5 or less.
std::optional<std::pair<QPointF, QPointF>> arrowHeadPoints(const QPointF& from, const QPointF& to,
                                                           double lineWidth);
std::vector<std::pair<QPointF, QPointF>> arrowStrokeSegments(const QPointF& from, const QPointF& to,
                                                             double lineWidth);
// The head of a curved arrow, from the direction of its last stretch.
std::optional<std::pair<QPointF, QPointF>> curveArrowHeadPoints(const EditorAnnotation& a,
                                                                bool smooth);

// The rectangle spanned by `start` and `end`.
QRectF spannedRect(const QPointF& a, const QPointF& b);
double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b);
bool ellipseContains(const QPointF& p, const QRectF& r, double expansion);

// The points a freehand annotation is drawn through (`start`, `end` when it has none).
std::vector<QPointF> freehandPoints(const EditorAnnotation& a);

// The top-left corner of a new marker's 76 x 42 callout beside its badge at `p`.
QPointF markerCalloutOrigin(const QPointF& p, const QSizeF& imageSize);

// The size a new text takes: where the line width stands in its range.
double defaultTextSize(double lineWidth);

// The block size of a mosaic in the saved image.
double mosaicOutputBlock(const QRectF& rect);
// ...and on the canvas.
double mosaicPreviewBlock(const QRectF& rect);

// The magnifier's drawing of the image: the point under the centre of `r` stays, the rest
// is `zoom` times larger.
QRectF magnifierImageFrame(const QRectF& r, double zoom, const QSizeF& imageSize);

} // namespace EditorGeometry

} // namespace olvu
