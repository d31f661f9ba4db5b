/*
 * Covers a window with a child widget that catches mouse presses and, through an event filter on
 * the window, follows its size and takes Escape. Both leave as signals, so the owner decides what
 * to close.
 */
#include "settings/shell/settings_window_layer.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace olvu {

SettingsWindowLayer::SettingsWindowLayer(QWidget& anchor, QColor backdrop)
    : QWidget(anchor.window()), backdrop_(backdrop) {
  setObjectName(QStringLiteral("settings-window-layer"));
  QWidget* top = anchor.window();
  setGeometry(top->rect());
  // A child is not resized along with its parent unless a layout does it, so the layer watches the
  // parent's events.
  top->installEventFilter(this);
  raise();
}

bool SettingsWindowLayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  // Escape reaches the window after the focused control let it pass; the window would close.
  if (watched == parentWidget() && event->type() == QEvent::KeyPress && isVisible() &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      isSignalConnected(QMetaMethod::fromSignal(&SettingsWindowLayer::escapePressed))) {
    event->accept();
    Q_EMIT escapePressed();
    // True stops the event here, so the window does not act on this Escape.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void SettingsWindowLayer::paintEvent(QPaintEvent*) {
  // A clear backdrop skips the painting only; presses are still caught.
  if (backdrop_.alpha() == 0) return;
  QPainter(this).fillRect(rect(), backdrop_);
}

void SettingsWindowLayer::mousePressEvent(QMouseEvent* event) {
  event->accept();
  Q_EMIT backdropPressed();
}

} // namespace olvu

namespace olvu {

void SettingsWindowLayer::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
}

} // namespace olvu
