#include "quickpaste/preview/preview_find_bar.h"

#include "foundation/app_localization.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace olvu {

PreviewFindBar::PreviewFindBar(QPlainTextEdit* text, QWidget* parent)
    : QWidget(parent), text_(text), field_(new QLineEdit(this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 2, 6, 2);
  field_->setPlaceholderText(AppLocalization::currentString(QStringLiteral("查找")));
  field_->setClearButtonEnabled(true);
  row->addWidget(field_);
  field_->installEventFilter(this);
  text_->installEventFilter(this);
  hide();
}

void PreviewFindBar::open() {
  show();
  field_->setFocus(Qt::ShortcutFocusReason);
  field_->selectAll();
}

void PreviewFindBar::close() {
  hide();
  text_->setFocus(Qt::OtherFocusReason);
}

bool PreviewFindBar::findNext(const QString& needle, bool backward) {
  if (needle.isEmpty()) return false;
  const QTextDocument::FindFlags flags =
      backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  if (text_->find(needle, flags)) return true;
  // Wrap around from the other end.
  QTextCursor cursor = text_->textCursor();
  cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
  text_->setTextCursor(cursor);
  return text_->find(needle, flags);
}

bool PreviewFindBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (watched == text_ && key->matches(QKeySequence::Find)) {
    open();
    return true;
  }
  if (watched != field_) return false;
  if (key->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    findNext(field_->text(), key->modifiers() & Qt::ShiftModifier);
    return true;
  }
  return false;
}

} // namespace olvu
