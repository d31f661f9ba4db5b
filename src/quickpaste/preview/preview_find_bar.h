#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace olvu {

// A find row over a text view: Ctrl+F in the view opens it, Return finds the next match,
// Shift+Return the previous one (both wrap around), Escape closes it and hands the focus
// back to the text.
class PreviewFindBar : public QWidget {
  Q_OBJECT
public:
  PreviewFindBar(QPlainTextEdit* text, QWidget* parent = nullptr);

  void open();
  void close();
  // Selects the next (or previous) match of `needle`; false when there is none.
  bool findNext(const QString& needle, bool backward);
  QLineEdit* field() const { return field_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPlainTextEdit* text_;
  QLineEdit* field_;
};

} // namespace olvu
