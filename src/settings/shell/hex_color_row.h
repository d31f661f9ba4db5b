#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QAbstractButton;

namespace olvu {

// The shared colour dialog's comings and goings, for the pages that repair the focus
// around it.
class ColorPickerEvents final : public QObject {
  Q_OBJECT
public:
  static ColorPickerEvents& shared();
  // The shared dialog is on the screen now.
  static bool isPickerVisible();

Q_SIGNALS:
  // A row opened the dialog (also when it was open already).
  void shown();
  // The dialog closed.
  void closed();
};

// The typed text as a colour text: blanks trimmed, "#" trimmed from both ends, upper case.
QString sanitizeHexText(const QString& text);
// Six hexadecimal digits after sanitising.
bool isValidHexText(const QString& sanitized);

// A row editing one colour as six hex digits beside a swatch that opens the colour picker.
// Only six valid digits are reported (upper case, no "#"); other text shows
// "颜色格式应为 RRGGBB" and reports nothing. One non-modal colour dialog serves every row and
// follows the row that opened it last. GUI thread.
class HexColorRow final : public QWidget {
  Q_OBJECT
public:
  using Reporter = std::function<void(const QString&)>;

  // `label`: a source text; `hex`: the caller's current colour text.
  HexColorRow(const QString& label, const QString& hex, int textFieldWidth,
              QWidget* parent = nullptr);

  // The caller's colour changed.
  void setHex(const QString& hex);
  void setOnChange(Reporter onChange) { onChange_ = std::move(onChange); }
  QColor draftColor() const { return draft_; }
  QLineEdit* field() const { return field_; }
  QLabel* errorLabel() const { return error_; }
  // The picker chose a colour.
  void pickColour(const QColor& colour);
  void openPicker();

private:
  void typed(const QString& text);

  QString hex_;
  QColor draft_;
  Reporter onChange_;
  QLineEdit* field_ = nullptr;
  QLabel* error_ = nullptr;
  QAbstractButton* swatch_ = nullptr;
};

} // namespace olvu
