#pragma once

#include <QLineEdit>

namespace olvu {

// The search text entry. A QLineEdit, so input methods (IBus, Fcitx 5) work through Qt's
// platform input context; it remembers whether the method holds preedit text, which the
// panel reads one event-loop turn after each event. Keys an input method consumes never
// arrive as key events, so every input-method event is reported as input.
class QuickPasteSearchField final : public QLineEdit {
  Q_OBJECT
public:
  explicit QuickPasteSearchField(QWidget* parent = nullptr);

  bool hasPreedit() const { return !preedit_.isEmpty(); }
  QString preedit() const { return preedit_; }

Q_SIGNALS:
  void inputMethodActivity();
  void keyPressed();
  void focusChanged(bool focused);

protected:
  void inputMethodEvent(QInputMethodEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  QString preedit_;
};

} // namespace olvu
