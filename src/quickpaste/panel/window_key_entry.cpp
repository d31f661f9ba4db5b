#include "quickpaste/panel/window_key_entry.h"

#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace olvu {

WindowKeyEntry::WindowKeyEntry(QWidget& window, Route route)
    : QObject(&window), window_(window), route_(std::move(route)) {
  window.winId(); // the native window exists from here on
  watchNativeWindow();
  window.installEventFilter(this);
}

void WindowKeyEntry::watchNativeWindow() {
  if (QWindow* native = window_.windowHandle()) native->installEventFilter(this);
}

bool WindowKeyEntry::eventFilter(QObject* watched, QEvent* event) {
  // The widget's own events: only the making of a new native window matters; its keys were
  // offered at the window already.
  if (watched == &window_) {
    if (event->type() == QEvent::WinIdChange) watchNativeWindow();
    return false;
  }
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  return route_ && route_(static_cast<QKeyEvent&>(*event));
}

} // namespace olvu
