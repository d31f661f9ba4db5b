/*
 * Turns presses, moves and releases into changes of the shared EditorState. A press picks a mode
 * and stores the starting crop or annotation; each move then computes the result afresh from that
 * stored start and the whole distance dragged, so rounding never adds up; the release records one
 * undo step, commits a drawing or treats the gesture as a click. The state is changed live during
 * a drag, so the undo step has to be rebuilt from the stored start. A marker's callout can also be
 * dragged through its own pair of calls, outside press and release.
 */
#include "screenshot/editor/editor_pointer.h"

#include "screenshot/editor/annotation_hit_test.h"
#include "screenshot/editor/editor_geometry.h"
#include "screenshot/editor/editor_state.h"

#include <algorithm>
#include <cmath>

namespace olvu {

namespace {

using namespace EditorGeometry;

// The tools whose finished drag becomes an annotation built in finishDrawing. Marker and colour
// sampler are missing because they are inserted at the press point, before this test is reached.
bool isDrawingTool(EditorTool t) {
  switch (t) {
  case EditorTool::rectangle:
  case EditorTool::circle:
  case EditorTool::arrow:
  case EditorTool::curvedArrow:
  case EditorTool::pencil:
  case EditorTool::ruler:
  case EditorTool::mosaic:
  case EditorTool::magnifier:
    return true;
  default:
    return false;
  }
}

bool isFreehand(EditorTool t) {
  return t == EditorTool::pencil || t == EditorTool::curvedArrow;
}

// `p` at the same relative place in `to` as in `from` (the middle across an empty side).
QPointF mapped(const QPointF& p, const QRectF& from, const QRectF& to) {
  // With `from` spanning 0 to 100 and `to` 0 to 200, x = 25 gives u = 0.25 and lands on 50. u is
  // not clamped, so a point outside `from` stays outside `to`.
  const double u = from.width() > 0 ? (p.x() - from.left()) / from.width() : 0.5;
  const double v = from.height() > 0 ? (p.y() - from.top()) / from.height() : 0.5;
  return QPointF(to.left() + u * to.width(), to.top() + v * to.height());
}

} // namespace

// A marker has its badge at `start` and its callout at `end`, so dragging one part holds the other
// point still. A colour sample's label is at `end` in the same way: dragging the label leaves the
// sampled point alone.
EditorAnnotation movedAnnotation(const EditorAnnotation& a, const QPointF& delta,
                                 MarkerDragPart markerPart, ColorSamplerDragPart colorPart) {
  EditorAnnotation moved = a;
  const bool startStays =
      (a.tool == EditorTool::marker && markerPart == MarkerDragPart::callout) ||
      (a.tool == EditorTool::colorSampler && colorPart == ColorSamplerDragPart::label);
  const bool endStays = a.tool == EditorTool::marker && markerPart == MarkerDragPart::badge;
  if (!startStays) moved.start += delta;
  if (!endStays) moved.end += delta;
  for (QPointF& p : moved.points)
    p += delta;
  return moved;
}

// Only positions are scaled; line width, text and magnification are carried over unchanged.
EditorAnnotation resizedAnnotation(const EditorAnnotation& a, const QRectF& from,
                                   const QRectF& to) {
  EditorAnnotation r = a;
  r.start = mapped(a.start, from, to);
  r.end = mapped(a.end, from, to);
  for (QPointF& p : r.points)
    p = mapped(p, from, to);
  return r;
}

// Moves only the edges that belong to the handle, and stops each 12 points short of the opposite
// one, so the rectangle can't turn inside out. With left 10 and right 50, dragging the left handle
// by 60 gives min(70, 38) = 38.
QRectF resizedBounds(const QRectF& r, ResizeHandle h, const QPointF& d) {
  double left = r.left(), right = r.right(), top = r.top(), bottom = r.bottom();
  constexpr double minimum = 12;
  if (h == ResizeHandle::topLeft || h == ResizeHandle::left || h == ResizeHandle::bottomLeft)
    left = std::min(left + d.x(), right - minimum);
  if (h == ResizeHandle::topRight || h == ResizeHandle::right || h == ResizeHandle::bottomRight)
    right = std::max(right + d.x(), left + minimum);
  if (h == ResizeHandle::topLeft || h == ResizeHandle::top || h == ResizeHandle::topRight)
    top = std::min(top + d.y(), bottom - minimum);
  if (h == ResizeHandle::bottomLeft || h == ResizeHandle::bottom || h == ResizeHandle::bottomRight)
    bottom = std::max(bottom + d.y(), top + minimum);
  return integral(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

// Keeps a magnifier square while it is resized: `r` is the dragged rectangle, `b` the one before
// the drag. The side `m` is the longest distance the drag asks for, and the origin is chosen so
// that the corner or edge opposite the handle stays put. With `b` 40 by 40 at 0,0 and the bottom
// right corner dragged to 60,50, m is 60 and the square grows from 0,0.
QRectF constrainedAnnotationBounds(const QRectF& r, const QRectF& b, ResizeHandle h,
                                   EditorTool tool) {
  if (tool != EditorTool::magnifier) return integral(r);
  using enum ResizeHandle;
  // The least side of a magnifier; it replaces the smaller minimum of resizedBounds.
  double m = 18;
  QPointF origin;
  switch (h) {
  case topLeft:
    m = std::max({b.right() - r.left(), b.bottom() - r.top(), m});
    origin = {b.right() - m, b.bottom() - m};
    break;
  case top:
    m = std::max(b.bottom() - r.top(), m);
    // An edge handle fixes only one axis, so the square grows evenly to both sides of the old
    // centre on the other.
    origin = {b.center().x() - m / 2, b.bottom() - m};
    break;
  case topRight:
    m = std::max({r.right() - b.left(), b.bottom() - r.top(), m});
    origin = {b.left(), b.bottom() - m};
    break;
  case right:
    m = std::max(r.right() - b.left(), m);
    origin = {b.left(), b.center().y() - m / 2};
    break;
  case bottomRight:
    m = std::max({r.right() - b.left(), r.bottom() - b.top(), m});
    origin = b.topLeft();
    break;
  case bottom:
    m = std::max(r.bottom() - b.top(), m);
    origin = {b.center().x() - m / 2, b.top()};
    break;
  case bottomLeft:
    m = std::max({b.right() - r.left(), r.bottom() - b.top(), m});
    origin = {b.right() - m, b.top()};
    break;
  case left:
    m = std::max(b.right() - r.left(), m);
    origin = {b.right() - m, b.center().y() - m / 2};
    break;
  }
  return integral(QRectF(origin, QSizeF(m, m)));
}

QPointF EditorPointer::clamped(const QPointF& p) const {
  const QSizeF s = state_.imageSize();
  return QPointF(std::min(std::max(p.x(), 0.0), s.width()),
                 std::min(std::max(p.y(), 0.0), s.height()));
}

// Decides whether a press grabs the annotation already selected, which press asks before it looks
// at any other annotation.
bool EditorPointer::belongsToSelection(const EditorAnnotation& selected, const QPointF& cs) const {
  using namespace AnnotationHitTest;
  const Context context = state_.hitContext();
  if (selected.tool == EditorTool::marker) {
    const auto part = markerHitPart(cs, selected, kTolerance, context);
    return part && part != MarkerHitPart::calloutText;
  }
  // Handles don't count as the body. For a text or colour sample, which press doesn't resize, a
  // press on a handle therefore drops the selection.
  if (handleAt(cs, selected, context)) return false;
  if (isOnStroke(cs, selected, kTolerance, context)) return true;
  // A 5-point band around the bounds also grabs it.
  const QRectF b = bounds(selected, context);
  const QRectF outer = b.adjusted(-5, -5, 5, 5), inner = b.adjusted(5, 5, -5, -5);
  // When a side is 10 points or less the inner rectangle is empty, and the whole area grabs
  // instead of just the band.
  return outer.contains(cs) && (inner.width() <= 0 || inner.height() <= 0 || !inner.contains(cs));
}

// Stores the annotation as it was and which part was hit. A hit on a marker's connector or callout
// text leaves the part at `whole`, so badge and callout move together.
void EditorPointer::startMove(const EditorAnnotation& a, const QPointF& cs) {
  using namespace AnnotationHitTest;
  state_.select(a.id);
  initialAnnotation_ = a;
  mode_ = Mode::annotationMove;
  moved_ = false;
  markerPart_ = MarkerDragPart::whole;
  colorPart_ = ColorSamplerDragPart::whole;
  const Context context = state_.hitContext();
  if (const auto part = markerHitPart(cs, a, kTolerance, context)) {
    if (*part == MarkerHitPart::badge) markerPart_ = MarkerDragPart::badge;
    if (*part == MarkerHitPart::callout) markerPart_ = MarkerDragPart::callout;
  }
  colorPart_ = colorSamplerDragPart(cs, a, kTolerance, context).value_or(colorPart_);
  state_.notify();
}

// The checks run from the most to the least pressing: open size editor, marker being edited, open
// text, current selection, then the tool. Mode::none stays set when nothing is grabbed, which
// makes the following move and release do nothing.
void EditorPointer::press(const QPointF& p, bool shift) {
  using namespace AnnotationHitTest;
  EditorState& s = state_;
  s.shiftHeld = shift;
  const QPointF cs = clamped(p);
  pressPoint_ = cs;
  mode_ = Mode::none;
  if (s.sizeEditorOpen) return;
  // Ending the marker's editing doesn't use up the press; it goes on to the checks below.
  if (const auto marker = s.editingMarker();
      marker && !markerCalloutRect(*marker, s.hitContext()).contains(cs))
    s.endMarkerEditing();
  // An open text takes the press wherever it lands, so the click that ends typing can't also start
  // a drawing. A blank draft survives a press outside its box within 12 points of the insertion
  // point.
  if (s.textInsertionPoint) {
    const QRectF box(*s.textInsertionPoint, textInputSize(s.textDraft, s.textSize, s.textInputWidth,
                                                          s.imageSize().width()));
    if (box.contains(cs)) return;
    if (!s.textDraft.trimmed().isEmpty())
      s.commitText();
    else if (QLineF(cs, *s.textInsertionPoint).length() > 12)
      s.cancelText();
    return;
  }
  const Context context = s.hitContext();
  if (const auto selected = s.selectedAnnotation()) {
    // Handles come before the body, since they overlap its edge and would otherwise start a move.
    if (const auto handle = handleAt(cs, *selected, context);
        handle && selected->tool != EditorTool::text && selected->tool != EditorTool::marker &&
        selected->tool != EditorTool::colorSampler) {
      mode_ = Mode::annotationResize;
      annotationHandle_ = *handle;
      initialAnnotation_ = selected;
      initialBounds_ = bounds(*selected, context);
      return;
    }
    if (belongsToSelection(*selected, cs)) {
      startMove(*selected, cs);
      return;
    }
    // A press on a selected marker's callout text keeps it: the click opens the text.
    if (markerHitPart(cs, *selected, kTolerance, context) != MarkerHitPart::calloutText) {
      s.select(std::nullopt);
      s.notify();
    }
  }
  if (s.tool == EditorTool::moveSelection) {
    // Takes the unclamped point, because the hit squares of a crop at the image's edge reach
    // beyond the image.
    if (const auto handle = EditorGeometry::handleAt(p, s.crop)) {
      mode_ = Mode::cropHandle;
      cropHandle_ = *handle;
      initialCrop_ = s.crop;
    } else if (highlightedFrame(s.crop).contains(cs)) {
      mode_ = Mode::cropMove;
      initialCrop_ = s.crop;
    }
    return;
  }
  if (s.tool == EditorTool::none) {
    if (const auto hit = pick(s.annotations, cs, context))
      startMove(*hit, cs);
    else
      s.tapNothing();
    return;
  }
  if (s.emojiPickerOpen || s.tool == EditorTool::emoji) return;
  // A drawing must begin inside the crop, but its later points are held only to the image.
  if (!highlightedFrame(s.crop).contains(cs)) return;
  if (s.tool == EditorTool::text) {
    // Pressing an existing text with the text tool grabs it, so that a new one isn't started on
    // top.
    if (const auto hit = pick(s.annotations, cs, context); hit && hit->tool == EditorTool::text) {
      startMove(*hit, cs);
      return;
    }
    s.beginText(cs);
    return;
  }
  startDrawing(cs);
}

// Also reached by the marker and colour sampler, which insert nothing until the release.
void EditorPointer::startDrawing(const QPointF& cs) {
  mode_ = Mode::drawing;
  state_.toolStartPreviewPoint.reset();
  state_.drawingStart = cs;
  state_.drawingEnd = cs;
  state_.drawingPoints.clear();
  if (isFreehand(state_.tool)) state_.drawingPoints.push_back(cs);
  // A colour sample's end is where its label will stand; the pointer plays no further part.
  if (state_.tool == EditorTool::colorSampler)
    if (const auto sample = state_.sampleColor(cs))
      state_.drawingEnd = state_.colorLabelCorner(cs, sample->text);
  state_.notify();
}

void EditorPointer::move(const QPointF& p, bool shift) {
  EditorState& s = state_;
  s.shiftHeld = shift;
  const QPointF cl = clamped(p);
  // Measured from the unclamped pointer for the crop, whose geometry does its own clamping;
  // annotations use the clamped point instead.
  const QPointF delta = p - pressPoint_;
  switch (mode_) {
  case Mode::idle:
  case Mode::none:
    return;
  case Mode::cropHandle:
    s.crop = resizeCrop(initialCrop_, cropHandle_, delta, s.imageSize());
    break;
  case Mode::cropMove:
    s.crop = movedCrop(initialCrop_, initialCrop_.topLeft(), delta, s.imageSize());
    break;
  case Mode::annotationMove: {
    // The annotation is looked up by id on each move, as its index may have changed or it may be
    // gone.
    const qsizetype i = s.indexOf(initialAnnotation_->id);
    // Jitter under 2 points moves nothing: the release is then a click.
    if (i < 0 || (!moved_ && QLineF(pressPoint_, p).length() < 2)) return;
    // Once the drag has begun the 2-point threshold no longer applies, so the annotation can be
    // brought back to exactly where it started.
    if (!moved_) {
      moved_ = true;
      s.editingMarkerId.reset();
      s.lastMarkerBadgeTap.reset();
    }
    s.annotations[i] =
        movedAnnotation(*initialAnnotation_, cl - pressPoint_, markerPart_, colorPart_);
    break;
  }
  case Mode::calloutDrag:
    return;
  case Mode::annotationResize:
    // The chain starts from the original bounds: move the edges, make a magnifier square, then map
    // the original points into the result.
    if (const qsizetype i = s.indexOf(initialAnnotation_->id); i >= 0)
      s.annotations[i] =
          resizedAnnotation(*initialAnnotation_, initialBounds_,
                            constrainedAnnotationBounds(
                                resizedBounds(initialBounds_, annotationHandle_, cl - pressPoint_),
                                initialBounds_, annotationHandle_, initialAnnotation_->tool));
    break;
  case Mode::drawing:
    updateDrawing(cl);
    break;
  }
  s.notify();
}

void EditorPointer::updateDrawing(const QPointF& cl) {
  EditorState& s = state_;
  if (s.tool == EditorTool::marker || s.tool == EditorTool::colorSampler) return;
  if (isFreehand(s.tool)) {
    // Shift throws away the trail drawn so far. Letting go of it begins a new trail from the
    // drag's start, continuing at the current point.
    if (s.shiftHeld) {
      s.drawingPoints.clear();
    } else {
      if (s.drawingPoints.empty()) s.drawingPoints.push_back(*s.drawingStart);
      // A repeated position is skipped, so no two neighbouring points are equal.
      if (s.drawingPoints.back() != cl) s.drawingPoints.push_back(cl);
    }
  }
  s.drawingEnd = cl;
}

void EditorPointer::release(const QPointF& p, bool shift) {
  EditorState& s = state_;
  s.shiftHeld = shift;
  const QPointF cl = clamped(p);
  // The mode is idle before any finishing step runs, and a second release finds nothing to finish.
  const Mode mode = std::exchange(mode_, Mode::idle);
  switch (mode) {
  case Mode::idle:
  case Mode::none:
    return;
  case Mode::cropHandle:
  case Mode::cropMove:
    // The crop's handles and move record a step even when nothing moved.
    s.recordUndo({initialCrop_, s.annotations});
    break;
  case Mode::calloutDrag:
    break;
  case Mode::annotationMove:
    finishMove(cl);
    break;
  case Mode::annotationResize: {
    const qsizetype i = s.indexOf(initialAnnotation_->id);
    if (i >= 0 && s.annotations[i] != *initialAnnotation_) {
      // The list already holds the resized annotation, so the state before the drag is the current
      // one with the original put back.
      EditorSnapshot before = s.snapshot();
      before.annotations[i] = *initialAnnotation_;
      s.recordUndo(before);
    }
    initialAnnotation_.reset();
    break;
  }
  case Mode::drawing:
    finishDrawing(cl);
    break;
  }
  s.notify();
}

// Start and points are copied out before the preview is cleared, and the preview is cleared before
// anything is inserted or clicked.
void EditorPointer::finishDrawing(const QPointF& cl) {
  EditorState& s = state_;
  const QPointF start = *s.drawingStart;
  auto clear = [&s] {
    s.drawingStart.reset();
    s.drawingEnd.reset();
    s.drawingPoints.clear();
  };
  if (s.tool == EditorTool::marker) {
    clear();
    s.insertNumberedMarker(start);
    return;
  }
  if (s.tool == EditorTool::colorSampler) {
    clear();
    s.insertColorAnnotation(start);
    return;
  }
  if (!isDrawingTool(s.tool)) {
    clear();
    return;
  }
  const QPointF end = constrainedEndpoint(start, cl, s.tool, s.shiftHeld, s.imageSize());
  std::vector<QPointF> points = s.resolvedDrawingPoints(s.tool, start, end);
  // Freehand strokes are measured along the path, so one that runs 30 points out and 30 back
  // counts as 60, not 0, and isn't taken for a click.
  const double drawn =
      isFreehand(s.tool) && points.size() >= 2 ? pathDistance(points) : QLineF(start, end).length();
  clear();
  if (drawn < EditorMetrics::kClickDistance) {
    click(cl);
    return;
  }
  if (s.tool == EditorTool::curvedArrow) {
    points = filteredCurvePoints(points);
    // Fewer than three points leave nothing between the ends to drop. The pencil skips this step
    // and keeps its detail.
    if (points.size() >= 3) points = simplifyCurvePoints(points, 10);
  }
  // Copied so that the ruler test below doesn't depend on what committing does to the current
  // tool.
  const EditorTool tool = s.tool;
  s.commitAnnotation(EditorAnnotation{.id = QUuid::createUuid(),
                                      .tool = tool,
                                      .start = start,
                                      .end = end,
                                      .points = QList<QPointF>(points.begin(), points.end()),
                                      .color = s.color,
                                      .lineWidth = s.lineWidthFor(tool),
                                      .text = QString(),
                                      .magnification = s.magnifierZoom});
  if (tool == EditorTool::ruler) s.tool = EditorTool::none;
}

void EditorPointer::click(const QPointF& cl) {
  if (const auto hit = AnnotationHitTest::pick(state_.annotations, cl, state_.hitContext()))
    state_.tapAnnotation(*hit, cl);
  else
    state_.tapNothing();
}

// A move that never passed the threshold is a tap. It goes to whatever is picked under the
// pointer, else to the pressed annotation, which may have been grabbed only by the band around its
// bounds.
void EditorPointer::finishMove(const QPointF& cl) {
  EditorState& s = state_;
  const qsizetype i = s.indexOf(initialAnnotation_->id);
  if (moved_) {
    // Dragged away and back again, the annotation equals the original and no undo step is
    // recorded.
    if (i >= 0 && s.annotations[i] != *initialAnnotation_) {
      EditorSnapshot before = s.snapshot();
      before.annotations[i] = *initialAnnotation_;
      s.recordUndo(before);
    }
  } else if (const auto hit = AnnotationHitTest::pick(s.annotations, cl, s.hitContext())) {
    s.tapAnnotation(*hit, cl);
  } else if (i >= 0) {
    s.tapAnnotation(s.annotations[i], cl);
  } else {
    s.tapNothing();
  }
  initialAnnotation_.reset();
  moved_ = false;
}

// `translation` is the whole distance since the drag began, not a step, because it is applied to
// the annotation stored by the first call. That first call also ends any editing of a marker.
void EditorPointer::dragCallout(const QUuid& marker, const QPointF& translation) {
  EditorState& s = state_;
  const qsizetype i = s.indexOf(marker);
  if (i < 0 || s.annotations[i].tool != EditorTool::marker) return;
  if (mode_ != Mode::calloutDrag) {
    s.editingMarkerId.reset();
    s.lastMarkerBadgeTap.reset();
    initialAnnotation_ = s.annotations[i];
    mode_ = Mode::calloutDrag;
    moved_ = false;
  }
  if (QLineF(QPointF(), translation).length() < 2) {
    // Notifies although nothing moved, since the first call may just have ended an edit.
    s.notify();
    return;
  }
  moved_ = true;
  s.annotations[i] = movedAnnotation(*initialAnnotation_, translation, MarkerDragPart::callout);
  s.notify();
}

// Records the whole callout drag as one undo step, and none when the callout never moved or ended
// where it began.
void EditorPointer::endCalloutDrag() {
  if (mode_ != Mode::calloutDrag) return;
  mode_ = Mode::idle;
  EditorState& s = state_;
  const qsizetype i = s.indexOf(initialAnnotation_->id);
  if (moved_ && i >= 0 && s.annotations[i] != *initialAnnotation_) {
    EditorSnapshot before = s.snapshot();
    before.annotations[i] = *initialAnnotation_;
    s.recordUndo(before);
  }
  initialAnnotation_.reset();
  moved_ = false;
  s.notify();
}

} // namespace olvu
