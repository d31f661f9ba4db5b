#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace olvu {

enum class GlassCalloutTailEdge { Top, Bottom };

// The outline of a speech bubble: a body with curved corners (quadratic curves whose control
// point is the sharp corner) and a narrow, softly curved tail on its top or bottom edge.
struct GlassCalloutBubbleShape {
  GlassCalloutTailEdge tailEdge = GlassCalloutTailEdge::Bottom;
  double tailAnchorX = 0.5; // 0 left edge .. 1 right edge; outside counts as the nearer end
  double cornerRadius = 15;
  double tailWidth = 18;
  double tailHeight = 8;

  struct Tail {
    QPointF leftBase, rightBase, tip, leftControl, rightControl;
  };
  // The tail on `body` whose tip lies at `tipY`: kept off the curved corners, narrowed when
  // the straight part of the edge is shorter than the tail.
  Tail resolvedTail(const QRectF& body, double tipY) const;
  // The closed outline in `rect`, the tail's height taken from the tail's side.
  QPainterPath path(const QRectF& rect) const;
};

// A one-text callout on a frosted bubble (corner radius 15, tail 18 wide and 8 high). The
// tail's centre is kept away from the corners; centring the bubble on a point through
// `tailCenterX` puts the tip there. It never takes the pointer. GUI thread.
class GlassCalloutTooltip final : public QWidget {
  Q_OBJECT
public:
  struct Style {
    GlassCalloutTailEdge tailEdge = GlassCalloutTailEdge::Bottom;
    double tailAnchorX = 0.5;
    std::optional<int> width;    // a fixed text width (wrapping within it), else the text's own
    std::optional<int> maxWidth; // the text's width at most
    std::optional<int> lineLimit;
    Qt::Alignment textAlignment = Qt::AlignHCenter;
  };
  static constexpr double kCornerRadius = 15;
  static constexpr double kTailWidth = 18;
  static constexpr double kTailHeight = 8;

  explicit GlassCalloutTooltip(QWidget* parent = nullptr);

  void setText(const QString& text);
  void setStyle(const Style& style);
  QString text() const { return text_; }
  QSize sizeHint() const override;

  // The x of the tail's centre in a bubble `width` wide, from its left edge.
  static double tailCenterX(double width, double tailAnchorX);
  double tailCenterX() const { return tailCenterX(width(), style_.tailAnchorX); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QMargins insets() const;
  QRect textRect() const;

  QString text_;
  Style style_;
};

} // namespace olvu
