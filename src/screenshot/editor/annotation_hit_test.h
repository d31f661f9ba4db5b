#pragma once

#include "screenshot/editor/editor_model.h"

#include <QList>
#include <QRectF>

#include <optional>

namespace olvu {

// What the pointer is over: the bounds of an annotation, whether a point lies on its
// visible stroke, and which annotation a click picks. Pure; points in editor coordinates.
namespace AnnotationHitTest {

inline constexpr double kTolerance = 6;

QRectF bounds(const EditorAnnotation& a);
bool isOnStroke(const QPointF& p, const EditorAnnotation& a, double tolerance = kTolerance);
// The annotation under `p` with the smallest bounds; the earliest among equals.
std::optional<EditorAnnotation> pick(const QList<EditorAnnotation>& annotations, const QPointF& p);
// The first of the eight handles of `bounds(a)` within 8 points of `p`.
std::optional<ResizeHandle> handleAt(const QPointF& p, const EditorAnnotation& a);
QPointF handlePosition(ResizeHandle handle, const QRectF& r);

// The size of a text annotation's box: its text laid out at its font size, with the
// vertical padding, at least one line high.
QSizeF textBoxSize(const QString& text, double fontSize);

} // namespace AnnotationHitTest

} // namespace olvu
