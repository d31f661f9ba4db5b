#include "quickpaste/panel/quick_paste_panel.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

namespace olvu {

bool isTextEditingWidget(const QWidget* widget) {
  if (!widget) return false;
  if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
    return true;
  if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) return !edit->isReadOnly();
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) return !edit->isReadOnly();
  return false;
}

QuickPastePanel::QuickPastePanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::StrongFocus);
  // The native window exists from the start, so its entry point can be watched and its
  // states set before the first map.
  create();
  windowHandle()->installEventFilter(this);
}

void QuickPastePanel::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  Q_EMIT moved();
}

void QuickPastePanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Q_EMIT resized();
}

bool QuickPastePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
    return routeKeyEvent(static_cast<QKeyEvent&>(*event));
  return QWidget::eventFilter(watched, event);
}

bool QuickPastePanel::routeKeyEvent(QKeyEvent& event) {
  if (interactionLocked || !keyHandler) return false;
  const bool keyDown = event.type() == QEvent::KeyPress;
  if (bypassKeyHandlerWhenEditingText && keyDown && event.key() != Qt::Key_Escape &&
      isTextEditingWidget(focusWidget()))
    return false;
  // Key ups matter only for Space, which previews while held.
  if (!keyDown && event.key() != Qt::Key_Space) return false;
  if (keyDown && keyDownsTakenElsewhere && keyDownsTakenElsewhere()) return false;
  return keyHandler(event);
}

} // namespace olvu
