#include "ui/quick_paste_window_drag_region.h"

#include <QMouseEvent>
#include <QWindow>

namespace olvu {

QuickPasteWindowDragRegion::QuickPasteWindowDragRegion(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  // The window under a press is moved even when it does not have focus.
  setAttribute(Qt::WA_ShowWithoutActivating);
}

void QuickPasteWindowDragRegion::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  QWindow* window = this->window() ? this->window()->windowHandle() : nullptr;
  // A region whose widget is not in a window yet does nothing.
  if (!window) return;
  ++moveRequests_;
  window->startSystemMove();
}

} // namespace olvu
