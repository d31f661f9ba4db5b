#pragma once

#include <QTextEdit>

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

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

private:
  // Whether `replacement` in place of `length` characters at `from` keeps the text in the limit.
  bool fits(qsizetype from, qsizetype length, const QString& replacement) const;
  bool selectionFits(const QString& replacement) const;
};

} // namespace olvu
