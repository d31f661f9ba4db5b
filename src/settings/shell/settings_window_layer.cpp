#include "settings/shell/settings_window_layer.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace olvu {

SettingsWindowLayer::SettingsWindowLayer(QWidget& anchor, QColor backdrop)
    : QWidget(anchor.window()), backdrop_(backdrop) {
  setObjectName(QStringLiteral("settings-window-layer"));
  QWidget* top = anchor.window();
  setGeometry(top->rect());
  top->installEventFilter(this);
  raise();
}

bool SettingsWindowLayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void SettingsWindowLayer::paintEvent(QPaintEvent*) {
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
