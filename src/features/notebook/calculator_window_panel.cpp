#include "features/notebook/calculator_window_panel.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QWindow>

namespace olvu {

namespace {
Qt::CursorShape cursorFor(Qt::Edges edges) {
  const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
  const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
  if (horizontal && vertical) {
    const bool falling = (edges & Qt::LeftEdge) == bool(edges & Qt::TopEdge);
    return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
  }
  if (horizontal) return Qt::SizeHorCursor;
  if (vertical) return Qt::SizeVerCursor;
  return Qt::ArrowCursor;
}
} // namespace

CalculatorWindowPanel::CalculatorWindowPanel(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_QuitOnClose, false);
  setMouseTracking(true);
  // A window shortcut: the text editor does not claim Ctrl+M, and Ctrl+Shift+M or
  // Ctrl+Alt+M do not match it, so only exactly Ctrl+M minimises.
  auto* minimise = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this);
  connect(minimise, &QShortcut::activated, this, &QWidget::showMinimized);
}

Qt::Edges CalculatorWindowPanel::resizeEdges(QPoint position, QSize size) {
  Qt::Edges edges;
  if (position.x() < kResizeMargin) edges |= Qt::LeftEdge;
  if (position.x() >= size.width() - kResizeMargin) edges |= Qt::RightEdge;
  if (position.y() < kResizeMargin) edges |= Qt::TopEdge;
  if (position.y() >= size.height() - kResizeMargin) edges |= Qt::BottomEdge;
  return edges;
}

void CalculatorWindowPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), QColor(0xF7, 0xF7, 0xF9));
  painter.setPen(QColor(0, 0, 0, 40));
  painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void CalculatorWindowPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !windowHandle()) return QWidget::mousePressEvent(event);
  const Qt::Edges edges = resizeEdges(event->position().toPoint(), size());
  if (edges ? windowHandle()->startSystemResize(edges) : windowHandle()->startSystemMove())
    event->accept();
}

void CalculatorWindowPanel::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::NoButton)
    setCursor(cursorFor(resizeEdges(event->position().toPoint(), size())));
  QWidget::mouseMoveEvent(event);
}

void CalculatorWindowPanel::closeEvent(QCloseEvent* event) {
  event->accept();
  Q_EMIT windowWillClose();
}

} // namespace olvu
