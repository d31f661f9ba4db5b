/*
 * Checks the geometry behind dragging annotations, without a window or real pointer events. A
 * resize runs in two steps: the handle and drag give raw bounds, then those are constrained by
 * tool against the bounds the drag began with. Point-based strokes are then mapped from old bounds
 * to new, and moves shift one or both anchor points depending on the part that is held.
 */
#include "screenshot/editor/editor_pointer.h"

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

TEST(EditorPointer, AnnotationHandlesResizeWithinTheirLimits) {
  using enum ResizeHandle;
  // The far corner of rect is (200, 150), so a 12 x 12 box kept there starts at (188, 138). The
  // far corner of lens is (160, 160), which puts the 18-point minimum at (142, 142).
  const QRectF rect(100, 100, 100, 50), lens(100, 100, 60, 60);
  struct Row {
    QRectF from;
    ResizeHandle handle;
    QPointF drag;
    EditorTool tool;
    QRectF expected;
  } rows[] = {
      // Dragged past the opposite edges, a box keeps 12 x 12 at its former far corner.
      {rect, topLeft, {200, 200}, EditorTool::rectangle, {188, 138, 12, 12}},
      {rect, right, {-500, 0}, EditorTool::rectangle, {100, 100, 12, 50}},
      {rect, bottom, {0, 20.4}, EditorTool::rectangle, {100, 100, 100, 71}}, // integral
      // A magnifier stays a square, anchored opposite the handle, at least 18.
      {lens, right, {40, 0}, EditorTool::magnifier, {100, 80, 100, 100}},
      {lens, bottomRight, {10, 30}, EditorTool::magnifier, {100, 100, 90, 90}},
      {lens, topLeft, {100, 100}, EditorTool::magnifier, {142, 142, 18, 18}},
      {lens, top, {0, -20}, EditorTool::magnifier, {90, 80, 80, 80}},
  };
  // The starting bounds go in twice: the drag is applied to them, and the limits need them to find
  // the edge that stays put. For the top handle of lens, 60 + 20 gives a side of 80, centred on x
  // 130, so it starts at x 90 and still ends at y 160.
  for (const Row& row : rows)
    EXPECT_EQ(constrainedAnnotationBounds(resizedBounds(row.from, row.handle, row.drag), row.from,
                                          row.handle, row.tool),
              row.expected)
        << int(row.handle);

  // A pencil stroke keeps the relative place of its points; its width stays.
  const EditorAnnotation pencil{.tool = EditorTool::pencil,
                                .start = {0, 0},
                                .end = {100, 20},
                                .points = {{0, 0}, {50, 20}, {100, 10}},
                                .lineWidth = 5};
  // Halving the width scales x by 0.5 and leaves y alone, so (50, 20) becomes (25, 20).
  const EditorAnnotation half = resizedAnnotation(pencil, {0, 0, 100, 20}, {0, 0, 50, 20});
  EXPECT_EQ(half.points, (QList<QPointF>{{0, 0}, {25, 20}, {50, 10}}));
  EXPECT_EQ(half.lineWidth, 5);
}

TEST(EditorPointer, MarkerAndColourSampleMovesByPart) {
  const EditorAnnotation marker{.tool = EditorTool::marker, .start = {10, 10}, .end = {50, 0}};
  const EditorAnnotation sample{
      .tool = EditorTool::colorSampler, .start = {10, 10}, .end = {80, 0}};
  const QPointF d(5, 7);
  // The badge sits on start and the callout on end, so dragging one leaves the other in place.
  // Without a part, both points move by d.
  EXPECT_EQ(movedAnnotation(marker, d, MarkerDragPart::badge).start, QPointF(15, 17));
  EXPECT_EQ(movedAnnotation(marker, d, MarkerDragPart::badge).end, QPointF(50, 0));
  EXPECT_EQ(movedAnnotation(marker, d, MarkerDragPart::callout).start, QPointF(10, 10));
  EXPECT_EQ(movedAnnotation(marker, d, MarkerDragPart::callout).end, QPointF(55, 7));
  EXPECT_EQ(movedAnnotation(marker, d).start, QPointF(15, 17));
  EXPECT_EQ(movedAnnotation(marker, d).end, QPointF(55, 7));
  const EditorAnnotation label =
      movedAnnotation(sample, d, MarkerDragPart::whole, ColorSamplerDragPart::label);
  EXPECT_EQ(label.start, QPointF(10, 10));
  EXPECT_EQ(label.end, QPointF(85, 7));
  EXPECT_EQ(movedAnnotation(sample, d).start, QPointF(15, 17));
}

} // namespace
} // namespace olvu::test
