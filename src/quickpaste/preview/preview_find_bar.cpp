#include "quickpaste/preview/preview_find_bar.h"

#include "foundation/app_localization.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace olvu {

namespace {

// Selects the next (or previous) match in a plain-text editor, wrapping around.
bool findInEditor(QPlainTextEdit& text, const QString& needle, bool backward) {
  const QTextDocument::FindFlags flags =
      backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  if (text.find(needle, flags)) return true;
  // Wrap around from the other end.
  QTextCursor cursor = text.textCursor();
  cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
  text.setTextCursor(cursor);
  return text.find(needle, flags);
}

} // namespace

PreviewFindBar::PreviewFindBar(QPlainTextEdit* text, QWidget* parent)
    : PreviewFindBar(
          text,
          [text](const QString& needle, bool backward) {
            return findInEditor(*text, needle, backward);
          },
          parent) {}

PreviewFindBar::PreviewFindBar(QWidget* text,
                               std::function<bool(const QString&, bool backward)> find,
                               QWidget* parent)
    : QWidget(parent), text_(text), find_(std::move(find)), field_(new QLineEdit(this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 2, 6, 2);
  field_->setPlaceholderText(AppLocalization::currentString(QStringLiteral("查找")));
  row->addWidget(field_);
  field_->installEventFilter(this);
  text_->installEventFilter(this);
  hide();
}

void PreviewFindBar::open() {
  // The clear button's icon is a PNG the style loads through every image-format plugin,
  // so it is asked for when the bar is first used, not with every preview window.
  field_->setClearButtonEnabled(true);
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
  return find_(needle, backward);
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
