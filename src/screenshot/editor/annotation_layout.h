#pragma once

#include "screenshot/editor/editor_model.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace olvu {

// The layout rules of the compound annotations (numbered markers, colour samples, rulers),
// shared by the canvas, hit testing and the saved image. Text widths are measured by the
// caller and passed in, so the rules stay pure.
namespace AnnotationLayout {

// ① .. ⑳ for 1..20, the decimal number otherwise.
QString markerGlyph(int n);
// A marker's number: its place among the markers; for one not in the list, the number its
// text names, else one past the markers.
int markerDisplayNumber(const QList<EditorAnnotation>& annotations, const EditorAnnotation& a);
int nextMarkerNumber(const QList<EditorAnnotation>& annotations);
bool showsCallout(const QString& text, bool isEditing);
QSizeF calloutSize(const QString& text, double measuredTextWidth);
QRectF constrainedCalloutRect(const QPointF& origin, const QSizeF& size, const QRectF& allowed);
QPointF connectorStart(const QPointF& markerCenter, const QRectF& callout);
// The text area inside a callout box (what a click opens for typing); none for an empty
// callout that is not being edited.
std::optional<QRectF> calloutTextHitRect(const QString& text, double measuredTextWidth,
                                         const QRectF& callout, bool isEditing);
QPointF nearestPoint(const QPointF& p, const QRectF& r);

// Colour sample: the hex label's size from its measured text size, the swatch-and-label
// control, and the three points of its connector.
QSizeF colorLabelSize(const QSizeF& measuredText);
QRectF colorControlRect(const QPointF& end, const QSizeF& labelSize, const QRectF& allowed);
std::vector<QPointF> colorConnectorPoints(const QPointF& sample, const QRectF& control);

// Ruler: "<pixels>px" and the two end ticks.
QString rulerMeasurementText(const QPointF& start, const QPointF& end, double scale);
std::vector<std::pair<QPointF, QPointF>> rulerTickSegments(const QPointF& start,
                                                           const QPointF& end);

} // namespace AnnotationLayout

} // namespace olvu
