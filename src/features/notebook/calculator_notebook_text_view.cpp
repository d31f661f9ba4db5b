/*
 * A plain-text editor that checks each insertion against the character limit before it happens.
 * Key presses, input method commits and pasted or dropped text each work out the range they would
 * replace, ask fits, and then edit inside asOwnUndoStep. Separately, it can draw a coloured caret:
 * Qt's own is hidden, a timer flips caretShown_, and paintEvent draws the caret over the text.
 */
#include "features/notebook/calculator_notebook_text_view.h"

#include "features/notebook/calculator_notebook_text.h"
#include "features/notebook/calculator_window_state.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextLayout>

namespace olvu {

namespace {
// What a key press would type, or nothing when it types nothing (moves, deletions, shortcuts).
QString typedText(const QKeyEvent& event) {
  // Return's own text is a carriage return, which the printable test below would discard, so the
  // line feed is supplied here.
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return QStringLiteral("\n");
  const QString text = event.text();
  // One control character makes the whole press count as no typing: Backspace and Ctrl
  // combinations skip the limit check in keyPressEvent.
  for (const QChar c : text)
    if (!c.isPrint() && c != QLatin1Char('\t')) return {};
  return text;
}

// Qt merges consecutive typed characters into one undo command unless each edit is a closed
// block of its own; the notebook undoes keystroke by keystroke.
template <class Edit> void asOwnUndoStep(QTextEdit& editor, Edit edit) {
  // Edit blocks belong to the document, not to the cursor, so this copy also encloses edits made
  // through other cursors inside `edit`.
  QTextCursor block = editor.textCursor();
  block.beginEditBlock();
  edit();
  block.endEditBlock();
}
} // namespace

CalculatorNotebookTextView::CalculatorNotebookTextView(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  connect(&caretBlink_, &QTimer::timeout, this, [this] {
    caretShown_ = !caretShown_;
    viewport()->update(caretRect());
  });
  connect(this, &QTextEdit::cursorPositionChanged, this, [this] { restartCaretBlink(); });
}

void CalculatorNotebookTextView::setCaretColor(const QColor& color) {
  caretColor_ = color;
  // Width 0 hides Qt's caret, so that two are not drawn at once; an invalid colour brings it back.
  setCursorWidth(color.isValid() ? 0 : 1);
  restartCaretBlink();
}

QRect CalculatorNotebookTextView::caretRect() const {
  // The caret is painted 2 wide whatever Qt's cursor width is, so the width is set here too, with
  // a pixel of margin on each side for the repaint.
  QRect rect = cursorRect();
  rect.setWidth(2);
  return rect.adjusted(-1, 0, 1, 0);
}

void CalculatorNotebookTextView::restartCaretBlink() {
  const QRect before = caretRect();
  caretShown_ = true;
  // The flash time is a full on and off cycle, so each phase gets half: 1000 ms means 500 shown,
  // 500 hidden. At 0 or below the caret stays lit without blinking.
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (caretColor_.isValid() && hasFocus() && flash > 0)
    caretBlink_.start(flash / 2);
  else
    caretBlink_.stop();
  viewport()->update(before);
  viewport()->update(caretRect());
}

void CalculatorNotebookTextView::paintEvent(QPaintEvent* event) {
  // The base class paints first, or the text would cover the caret.
  QTextEdit::paintEvent(event);
  if (!caretColor_.isValid() || !caretShown_ || !hasFocus() || isReadOnly()) return;
  QPainter painter(viewport());
  QRect caret = cursorRect();
  caret.setWidth(2);
  painter.fillRect(caret, caretColor_);
}

void CalculatorNotebookTextView::focusInEvent(QFocusEvent* event) {
  QTextEdit::focusInEvent(event);
  restartCaretBlink();
}

void CalculatorNotebookTextView::focusOutEvent(QFocusEvent* event) {
  QTextEdit::focusOutEvent(event);
  restartCaretBlink();
}

bool CalculatorNotebookTextView::isComposing() const {
  // Preedit text lives in the block's layout, not in the document, so fits does not count it
  // either.
  const QTextLayout* layout = textCursor().block().layout();
  return layout && !layout->preeditAreaText().isEmpty();
}

bool CalculatorNotebookTextView::fits(qsizetype from, qsizetype length,
                                      const QString& replacement) const {
  // Document positions and the raw text agree one to one (a block break is one unit).
  return notebook_text::editFits(document()->toRawText(), from, length, replacement,
                                 CalculatorWindowState::kCharacterLimit);
}

// Without a selection the length is 0 and this tests a plain insertion. Selected text counts as
// removed, so at the limit one character can still be typed over another.
bool CalculatorNotebookTextView::selectionFits(const QString& replacement) const {
  const QTextCursor cursor = textCursor();
  return fits(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(),
              replacement);
}

void CalculatorNotebookTextView::keyPressEvent(QKeyEvent* event) {
  const QString typed = typedText(*event);
  if (!typed.isEmpty() && !selectionFits(typed)) {
    // Accepted although nothing is typed, so the refused key does not travel on to the parent
    // widget.
    event->accept();
    return;
  }
  if (typed == QStringLiteral("\n")) {
    // A plain block break whatever the modifiers: Shift+Return would insert a line
    // separator inside the block, which the state and the results count as a line of its own.
    asOwnUndoStep(*this, [this] { textCursor().insertText(QStringLiteral("\n")); });
    // Inserting through a cursor does not scroll the view as the base class's key handling does.
    ensureCursorVisible();
    event->accept();
    return;
  }
  // A paste shortcut also comes this way and is held to the limit in insertFromMimeData.
  asOwnUndoStep(*this, [this, event] { QTextEdit::keyPressEvent(event); });
}

void CalculatorNotebookTextView::inputMethodEvent(QInputMethodEvent* event) {
  // Converted before counting, since CR LF shrinks to one unit.
  const QString commit = notebook_text::withLineFeeds(event->commitString());
  // Without a commit no text is added to the document, so there is no limit to check.
  if (commit.isEmpty()) return QTextEdit::inputMethodEvent(event);
  const QTextCursor cursor = textCursor();
  // A replacement range is relative to the cursor: at position 10, start -3 and length 3 replace 7
  // to 10. Without one the commit replaces the selection.
  const bool replacesAround = event->replacementLength() > 0;
  const qsizetype from =
      replacesAround ? cursor.position() + event->replacementStart() : cursor.selectionStart();
  const qsizetype length =
      replacesAround ? event->replacementLength() : cursor.selectionEnd() - cursor.selectionStart();
  if (!fits(from, length, commit)) {
    // Refused whole: the composition ends and nothing is inserted.
    QInputMethodEvent cleared;
    QTextEdit::inputMethodEvent(&cleared);
    return;
  }
  // The event is rebuilt to carry the converted line ends; preedit, attributes and replacement
  // range are passed on unchanged.
  QInputMethodEvent accepted(event->preeditString(), event->attributes());
  accepted.setCommitString(commit, event->replacementStart(), event->replacementLength());
  asOwnUndoStep(*this, [this, &accepted] { QTextEdit::inputMethodEvent(&accepted); });
}

bool CalculatorNotebookTextView::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasText();
}

void CalculatorNotebookTextView::insertFromMimeData(const QMimeData* source) {
  const QString text = notebook_text::withLineFeeds(source->text());
  // Returns before any edit, so a refused paste leaves the selected text in place.
  if (text.isEmpty() || !selectionFits(text)) return;
  asOwnUndoStep(*this, [this, &text] { textCursor().insertText(text); });
  ensureCursorVisible();
}

} // namespace olvu
