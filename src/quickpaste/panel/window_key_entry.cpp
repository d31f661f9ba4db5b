#include "quickpaste/panel/window_key_entry.h"

#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace olvu {

WindowKeyEntry::WindowKeyEntry(QWidget& window, Route route)
    : QObject(&window), route_(std::move(route)) {
  window.winId(); // the native window exists from here on
  window.windowHandle()->installEventFilter(this);
}

bool WindowKeyEntry::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  return route_ && route_(static_cast<QKeyEvent&>(*event));
}

} // namespace olvu
