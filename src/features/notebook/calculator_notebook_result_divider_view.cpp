/*
 * Places the divider between text and results, paints its line and reports drags. The view never
 * moves itself: it emits a proposed centre, from which proposedResultColumnWidth can derive the
 * column width that frame takes.
 */
#include "features/notebook/calculator_notebook_result_divider_view.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace olvu {

QRect CalculatorNotebookResultDividerLayout::frame(int documentWidth, int viewportHeight,
                                                   int resultColumnWidth) {
  // With a document 600 wide and a column of 150 the line is at 444 and the strip starts at 432.
  const int centre = documentWidth - resultColumnWidth - kLineOffset;
  const int x = centre <= 0 ? 0 : std::max(centre - kStripWidth / 2, 0);
  const int bottomGap = std::clamp(viewportHeight, 0, kBottomGap);
  // A viewport too low for both gaps gives height 0, not a negative one.
  const int remaining = viewportHeight - bottomGap;
  const int height = remaining >= kTopGap ? remaining - kTopGap : 0;
  return {x, kTopGap, kStripWidth, height};
}

double CalculatorNotebookResultDividerLayout::proposedResultColumnWidth(double documentWidth,
                                                                        double dividerCentreX) {
  // The inverse of the centre in frame: 600 - 444 - 6 is 150 again.
  return documentWidth - dividerCentreX - kLineOffset;
}

CalculatorNotebookResultDividerView::CalculatorNotebookResultDividerView(QWidget* parent)
    : QWidget(parent) {
  setCursor(Qt::SplitHCursor);
  setAttribute(Qt::WA_TranslucentBackground);
}

void CalculatorNotebookResultDividerView::setDividerColor(const QColor& color) {
  color_ = color;
  update();
}

void CalculatorNotebookResultDividerView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int x = int(std::floor(width() / 2.0 - 0.5));
  painter.fillRect(QRect(x, 0, 1, height()), color_);
}

void CalculatorNotebookResultDividerView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) event->accept();
}

void CalculatorNotebookResultDividerView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || !parentWidget()) return;
  // Reported in the parent's coordinates, because the strip's own shift whenever it is moved
  // during the drag.
  Q_EMIT dragged(mapToParent(event->position()).x());
  event->accept();
}

} // namespace olvu
