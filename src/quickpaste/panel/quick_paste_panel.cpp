#include "quickpaste/panel/quick_paste_panel.h"

#include "quickpaste/panel/window_key_entry.h"
#include "ui/floating_panel.h"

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
  // Out of the taskbar, the pager and the window switcher: no list shows its icon, and every
  // size of the app's would be converted and sent to the X server as the window is made, on
  // the first summons.
  FloatingPanel::useSmallestAppIcon(*this);
  // The native window exists from the start, so its states can be set before the first map.
  new WindowKeyEntry(*this, [this](QKeyEvent& event) { return routeKeyEvent(event); });
}

void QuickPastePanel::releaseNativeWindow() {
  if (isVisible() || !testAttribute(Qt::WA_WState_Created)) return;
  destroy();
}

void QuickPastePanel::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  Q_EMIT moved();
}

void QuickPastePanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Q_EMIT resized();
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
