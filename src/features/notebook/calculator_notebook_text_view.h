#pragma once

#include <QTextEdit>
#include <QTimer>

namespace olvu {

// The notebook's plain-text editor. Every way text comes in (typing, paste, drop, an input
// method's commit) is held to the notebook's character limit, refused whole when it would
// pass it, and becomes an undo step of its own; line ends arrive as line feeds only.
class CalculatorNotebookTextView final : public QTextEdit {
  Q_OBJECT
public:
  explicit CalculatorNotebookTextView(QWidget* parent = nullptr);

  // An input method is composing: a preedit text is shown and not yet committed.
  bool isComposing() const;
  // Draws the caret in `color` (it blinks at the desktop's rate); invalid: Qt's own caret.
  void setCaretColor(const QColor& color);

protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

private:
  // Whether `replacement` in place of `length` characters at `from` keeps the text in the limit.
  bool fits(qsizetype from, qsizetype length, const QString& replacement) const;
  bool selectionFits(const QString& replacement) const;
  // Shows the caret at once and starts its blink over, as after every move or edit.
  void restartCaretBlink();
  QRect caretRect() const;

  QColor caretColor_;
  QTimer caretBlink_;
  bool caretShown_ = true;
};

} // namespace olvu
