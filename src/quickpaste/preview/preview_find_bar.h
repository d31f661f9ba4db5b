#pragma once

#include <QWidget>

#include <functional>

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
  // Over any text view that selects the next (or previous) match itself, wrapping around.
  PreviewFindBar(QWidget* text, std::function<bool(const QString&, bool backward)> find,
                 QWidget* parent = nullptr);

  void open();
  void close();
  // Selects the next (or previous) match of `needle`; false when there is none.
  bool findNext(const QString& needle, bool backward);
  QLineEdit* field() const { return field_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* text_;
  std::function<bool(const QString&, bool backward)> find_;
  QLineEdit* field_;
};

} // namespace olvu
