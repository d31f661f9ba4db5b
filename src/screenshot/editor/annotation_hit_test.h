#pragma once

#include "screenshot/editor/editor_model.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QUuid>

#include <optional>
#include <vector>

namespace olvu {

// What the pointer is over: the bounds of an annotation, whether a point lies on its
// visible stroke, and which annotation a click picks. Pure; points in editor coordinates.
namespace AnnotationHitTest {

inline constexpr double kTolerance = 6;

// What the shapes of compound annotations depend on besides the annotation itself: callouts
// and labels stay inside the crop, a marker whose callout is being typed shows its empty box,
// rulers count device pixels and texts wrap before the image's right edge.
struct Context {
  QRectF crop = QRectF(-1e7, -1e7, 2e7, 2e7);
  std::optional<QUuid> editingMarker;
  // The text annotation open in the input (drawn by the input, not the canvas).
  std::optional<QUuid> editingText;
  double scale = 1;
  double imageWidth = 1e7;
};

QRectF bounds(const EditorAnnotation& a, const Context& c = {});
bool isOnStroke(const QPointF& p, const EditorAnnotation& a, double tolerance = kTolerance,
                const Context& c = {});
// The annotation under `p` with the smallest bounds; the earliest among equals.
std::optional<EditorAnnotation> pick(const QList<EditorAnnotation>& annotations, const QPointF& p,
                                     const Context& c = {});
// The first of the eight handles of `bounds(a)` within 8 points of `p`.
std::optional<ResizeHandle> handleAt(const QPointF& p, const EditorAnnotation& a,
                                     const Context& c = {});
QPointF handlePosition(ResizeHandle handle, const QRectF& r);

// The part of a marker under `p` (none off the marker or for another tool).
std::optional<MarkerHitPart> markerHitPart(const QPointF& p, const EditorAnnotation& a,
                                           double tolerance, const Context& c);
// The part of a colour sample a drag from `p` takes (none off it).
std::optional<ColorSamplerDragPart> colorSamplerDragPart(const QPointF& p,
                                                         const EditorAnnotation& a,
                                                         double tolerance, const Context& c);

// Marker callouts: whether the box shows, where it stands and its text area.
bool calloutShown(const EditorAnnotation& a, const Context& c);
QRectF markerCalloutRect(const EditorAnnotation& a, const Context& c);
std::optional<QRectF> markerCalloutTextRect(const EditorAnnotation& a, const Context& c);
QFont calloutFont();
// A colour sample's swatch-and-label control.
QRectF colorControlRect(const EditorAnnotation& a, const Context& c);
QFont colorLabelFont();
// The size of a colour sample's label for `text`.
QSizeF colorLabelSize(const QString& text);
// A ruler's label: upright rectangle and the bounds of it turned along the ruler.
QRectF rulerLabelRect(const EditorAnnotation& a, const Context& c, double* angle = nullptr);
QRectF rulerLabelVisualBounds(const EditorAnnotation& a, const Context& c);

// Text: the laid-out size of `text` (the never-shown placeholder gives an empty text its size
// and every text its minimum width), the box of a committed text, and the open input's size.
QSizeF measuredTextContentSize(const QString& text, const QFont& font, double maxWidth,
                               bool usePlaceholderWhenEmpty);
QRectF textBounds(const EditorAnnotation& a, double imageWidth);
QSizeF textInputSize(const QString& draft, double textSize, double inputWidth, double imageWidth);
// The input's width after the draft or its size changed: it only grows while open.
double grownTextInputWidth(const QString& draft, double textSize, double inputWidth,
                           double imageWidth);

} // namespace AnnotationHitTest

} // namespace olvu
