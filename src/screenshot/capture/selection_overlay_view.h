#pragma once

#include "screenshot/capture/selection_overlay_rules.h"
#include "screenshot/capture/window_pick.h"

#include <QColor>
#include <QImage>

#include <optional>

class QPainter;

namespace olvu {

// What one overlay shows and how it is drawn: the frozen display (device pixels), the
// dimming, the selection or the hovered window with its pixel-size label, the crosshair and
// the loupe. Painted in the overlay's points (top-left origin); images are drawn from their
// device pixels without smoothing.
class SelectionOverlayView {
public:
  std::optional<DisplayInfo> displayInfo;
  QSizeF bounds;
  std::optional<QPointF> mousePosition;
  std::optional<QPointF> selectionStart;
  std::optional<QPointF> selectionCurrent;
  std::optional<HoveredWindowCandidate> hovered;

  static inline const QColor dimColor{0, 0, 0, 107}; // black, 0.42
  static inline const QColor selectionStrokeColor{Qt::white};
  static inline const QColor selectionFillColor{255, 255, 255, 26}; // white, 0.1
  static inline const QColor labelBackgroundColor{0, 0, 0, 191};    // black, 0.75
  static inline const QColor labelTextColor{Qt::white};
  static inline const QColor crosshairColor{255, 255, 255, 204}; // white, 0.8
  static inline const QColor loupeBorderColor{0, 0, 0, 128};
  static inline const QColor loupeGridColor{10, 132, 255, 179}; // blue, 0.7
  static inline const QColor loupeInfoBackgroundColor{0, 0, 0, 224};
  static inline const QColor loupeInfoTextColor{Qt::white};
  static inline const QColor loupePanelFillColor{255, 255, 255, 245};

  void setFrozenImage(const QImage& image);
  const QImage& frozenImage() const { return frozen_; }

  // The selection spanning the drag, when it has an area.
  std::optional<QRectF> selectionRect() const;
  std::optional<SelectionOverlayRules::LoupeGeometry> loupeGeometry(const QPointF& point) const;
  void clearHovered() { hovered.reset(); }

  void paint(QPainter& painter) const;
  // Paints a small sample of everything an overlay draws (the loupe with its texts, a
  // selection with its size label): the fonts, the fallback font of the loupe's texts and
  // their glyphs are loaded before a capture first needs them.
  static void paintSample(QPainter& painter);
  // The parts, for tests.
  QRectF dimensionsLabelRect(const QRectF& rect, const std::optional<QSize>& pixelSize) const;

private:
  void drawDim(QPainter& p, const std::optional<QRectF>& selection) const;
  void drawSelectionRect(QPainter& p, const QRectF& rect) const;
  void drawDimensionsLabel(QPainter& p, const QRectF& rect,
                           const std::optional<QSize>& pixelSize) const;
  void drawLoupe(QPainter& p, const QPointF& point) const;
  void drawLoupeInfo(QPainter& p, const SelectionOverlayRules::LoupeSample& sample,
                     const QRectF& info) const;

  QImage frozen_;
};

} // namespace olvu
