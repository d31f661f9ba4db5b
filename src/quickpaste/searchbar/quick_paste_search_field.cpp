/*
 * Line edit that keeps a copy of the input method's preedit text and reports composition, key
 * presses and focus changes as signals.
 */
#include "quickpaste/searchbar/quick_paste_search_field.h"

#include <QInputMethodEvent>

namespace olvu {

QuickPasteSearchField::QuickPasteSearchField(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_MacShowFocusRect, false);
}

void QuickPasteSearchField::inputMethodEvent(QInputMethodEvent* event) {
  // Stored before the base handler runs, which may commit text and emit change signals, so their
  // receivers already read the new preedit.
  preedit_ = event->preeditString();
  QLineEdit::inputMethodEvent(event);
  Q_EMIT inputMethodActivity();
}

void QuickPasteSearchField::keyPressEvent(QKeyEvent* event) {
  QLineEdit::keyPressEvent(event);
  Q_EMIT keyPressed();
}

void QuickPasteSearchField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  Q_EMIT focusChanged(true);
}

void QuickPasteSearchField::focusOutEvent(QFocusEvent* event) {
  // Leaving the field ends a composition for good (the method commits or drops it).
  QLineEdit::focusOutEvent(event);
  preedit_.clear();
  Q_EMIT focusChanged(false);
}

} // namespace olvu
