/*
 * Starts a system move of the top-level window on a left press, and makes child widgets
 * transparent to the mouse so that their presses arrive here too.
 */
#include "ui/window_drag_region.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QWindow>

namespace olvu {

WindowDragRegion::WindowDragRegion(QWidget* parent)
    : QWidget(parent), startMove_([](QWindow& window) { return window.startSystemMove(); }) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
}

void WindowDragRegion::childEvent(QChildEvent* event) {
  // Presses on whatever is drawn inside reach the region, not the child.
  if (event->added())
    if (auto* child = qobject_cast<QWidget*>(event->child()))
      child->setAttribute(Qt::WA_TransparentForMouseEvents);
  QWidget::childEvent(event);
}

void WindowDragRegion::mousePressEvent(QMouseEvent* event) {
  // The handle is taken from the top-level widget, since that is what moves; it is null until a
  // native window exists.
  QWindow* window = this->window()->windowHandle();
  if (event->button() == Qt::LeftButton && window && startMove_) {
    startMove_(*window);
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

} // namespace olvu
