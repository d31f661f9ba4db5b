#pragma once

#include "screenshot/editor/editor_model.h"

#include <QPointF>
#include <QRectF>

#include <optional>

namespace olvu {

class EditorState;

// The editor's one pointer gesture: a press, moves and a release on the canvas decide
// between resizing or moving the crop, resizing or moving an annotation, picking one, and
// drawing a new one with the current tool. Every finished change is one undo step; a drag
// that ends where it began changes nothing and records nothing (the crop's own handles and
// move record a step either way). Points in editor coordinates. GUI thread.
class EditorPointer {
public:
  explicit EditorPointer(EditorState& state) : state_(state) {}

  void press(const QPointF& p, bool shift);
  void move(const QPointF& p, bool shift);
  void release(const QPointF& p, bool shift);

  // A drag of a marker's callout box while its text is being typed (from the callout's own
  // input): the callout follows, the badge stays; the end is one undo step when it moved.
  void dragCallout(const QUuid& marker, const QPointF& translation);
  void endCalloutDrag();

  bool isDragging() const { return mode_ != Mode::idle; }
  // The crop handle being dragged, for its cursor.
  std::optional<ResizeHandle> activeCropHandle() const {
    return mode_ == Mode::cropHandle ? std::optional(cropHandle_) : std::nullopt;
  }

private:
  enum class Mode {
    idle,
    cropHandle,
    cropMove,
    annotationMove,
    annotationResize,
    calloutDrag,
    drawing,
    none
  };

  QPointF clamped(const QPointF& p) const;
  void startDrawing(const QPointF& cs);
  void updateDrawing(const QPointF& cl);
  void finishDrawing(const QPointF& cl);
  void click(const QPointF& cl);
  void startMove(const EditorAnnotation& a, const QPointF& cs);
  bool belongsToSelection(const EditorAnnotation& selected, const QPointF& cs) const;
  void finishMove(const QPointF& cl);

  EditorState& state_;
  Mode mode_ = Mode::idle;
  QPointF pressPoint_;
  QRectF initialCrop_;
  ResizeHandle cropHandle_ = ResizeHandle::topLeft;
  ResizeHandle annotationHandle_ = ResizeHandle::topLeft;
  std::optional<EditorAnnotation> initialAnnotation_;
  QRectF initialBounds_;
  // The current move has passed the 2-point jitter and moved its annotation.
  bool moved_ = false;
  MarkerDragPart markerPart_ = MarkerDragPart::whole;
  ColorSamplerDragPart colorPart_ = ColorSamplerDragPart::whole;
};

// An annotation moved by `delta`, every point of it; a marker's badge or callout, or a colour
// sample's label, alone when that part is taken.
EditorAnnotation movedAnnotation(const EditorAnnotation& a, const QPointF& delta,
                                 MarkerDragPart markerPart = MarkerDragPart::whole,
                                 ColorSamplerDragPart colorPart = ColorSamplerDragPart::whole);
// An annotation stretched so that its bounds `from` become `to`.
EditorAnnotation resizedAnnotation(const EditorAnnotation& a, const QRectF& from, const QRectF& to);
// The bounds `r` with `handle` dragged by `delta`, each side at least 12 points, integral.
QRectF resizedBounds(const QRectF& r, ResizeHandle handle, const QPointF& delta);
// A magnifier stays a square of at least 18, anchored opposite the handle (`from` being its
// bounds when the resize began); every other tool takes `r` as it is. Integral.
QRectF constrainedAnnotationBounds(const QRectF& r, const QRectF& from, ResizeHandle handle,
                                   EditorTool tool);

} // namespace olvu
