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
