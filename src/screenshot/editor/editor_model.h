#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

namespace olvu {

// The editor's tools, in the order they are listed everywhere (the index is the case index).
enum class EditorTool {
  none,
  moveSelection,
  rectangle,
  circle,
  arrow,
  curvedArrow,
  pencil,
  text,
  emoji,
  marker,
  colorSampler,
  ruler,
  mosaic,
  magnifier,
};

// One drawn annotation, in the editor's points (top-left origin of the display image).
// Which fields mean what depends on the tool: two-point shapes span `start`..`end`,
// freehand tools keep `points`, texts keep their font size in `lineWidth`.
struct EditorAnnotation {
  QUuid id;
  EditorTool tool = EditorTool::none;
  QPointF start;
  QPointF end;
  QList<QPointF> points;
  QColor color;
  double lineWidth = 3;
  QString text;
  double magnification = 2;

  bool operator==(const EditorAnnotation&) const = default;
};

// The tools whose annotations are strokes of the current line width.
inline bool takesLineWidth(EditorTool t) {
  return t == EditorTool::rectangle || t == EditorTool::circle || t == EditorTool::arrow ||
         t == EditorTool::curvedArrow || t == EditorTool::pencil || t == EditorTool::ruler;
}

// One undo or redo state: the crop and the whole annotation list, by value.
struct EditorSnapshot {
  QRectF cropRect;
  QList<EditorAnnotation> annotations;

  bool operator==(const EditorSnapshot&) const = default;
};

// The eight handles of the crop rectangle and of a selected annotation, clockwise from the
// top-left corner.
enum class ResizeHandle { topLeft, top, topRight, right, bottomRight, bottom, bottomLeft, left };

inline constexpr ResizeHandle kAllResizeHandles[] = {
    ResizeHandle::topLeft,     ResizeHandle::top,    ResizeHandle::topRight,   ResizeHandle::right,
    ResizeHandle::bottomRight, ResizeHandle::bottom, ResizeHandle::bottomLeft, ResizeHandle::left};

// Which part of a numbered marker a point hits, and which part a drag of it takes.
enum class MarkerHitPart { badge, calloutText, callout, connector };
enum class MarkerDragPart { badge, callout, whole };
// Which part of a colour sample a drag takes: its label alone, or all of it.
enum class ColorSamplerDragPart { label, whole };

// The editor's constant ranges and sizes, in points.
namespace EditorMetrics {
inline constexpr double kMinLineWidth = 1;
inline constexpr double kMaxLineWidth = 8;
inline constexpr double kMinTextSize = 16;
inline constexpr double kMaxTextSize = 56;
inline constexpr double kMinMagnifierZoom = 1.25;
inline constexpr double kMaxMagnifierZoom = 4;
inline constexpr double kMagnifierBorderWidth = 3;
inline constexpr double kInitialLineWidth = 3;
inline constexpr double kInitialTextSize = 25.4117647059;
inline constexpr double kMinCropSide = 80;
inline constexpr double kHandleHitSide = 38;
inline constexpr double kClickDistance = 4;
inline constexpr double kDoubleTapSeconds = 0.32;
} // namespace EditorMetrics

} // namespace olvu
