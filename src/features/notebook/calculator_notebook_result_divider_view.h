#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

namespace olvu {

// Where the divider between the text and the result column sits and what dragging it means.
// Coordinates are the editing area's: x from its left edge, y from its top.
struct CalculatorNotebookResultDividerLayout {
  static constexpr int kStripWidth = 24;
  static constexpr int kTopGap = 14;
  static constexpr int kBottomGap = 24;
  // The line sits this far left of the result column's left edge.
  static constexpr int kLineOffset = 6;

  // The grab strip for a document of `documentWidth` whose result column is
  // `resultColumnWidth` wide (its right edge is the document's), in a viewport `viewportHeight`
  // high: 24 wide, centred on the line, from 14 below the top to 24 above the bottom.
  static QRect frame(int documentWidth, int viewportHeight, int resultColumnWidth);
  // The result column width that puts the line at `dividerCentreX` (before the state's clamp):
  // dragging right narrows the column, dragging left widens it.
  static double proposedResultColumnWidth(double documentWidth, double dividerCentreX);
};

// The one-pixel line between the text and the results, with a wider strip to grab it by: the
// split cursor over it, and a drag reports where the line should go.
class CalculatorNotebookResultDividerView final : public QWidget {
  Q_OBJECT
public:
  explicit CalculatorNotebookResultDividerView(QWidget* parent = nullptr);

  void setDividerColor(const QColor& color);

Q_SIGNALS:
  // The line's proposed centre, in the parent widget's coordinates.
  void dragged(double proposedCentreX);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  QColor color_;
};

} // namespace olvu
