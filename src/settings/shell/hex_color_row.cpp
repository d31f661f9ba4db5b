/*
 * Keeps a typed hex field, a swatch and one shared colour dialog in step for a colour that the
 * caller owns. Typing and picking both set the draft colour, which the swatch paints, and report
 * digits through the callback; the caller's own changes come in through setHex. The dialog is
 * created on first use and sends its colour to whichever row is registered in the shared picker
 * state, so opening it from another row redirects it.
 */
#include "settings/shell/hex_color_row.h"

#include "foundation/app_localization.h"
#include "model/hex_color.h"
#include "settings/shell/settings_paint.h"
#include "ui/interface_font.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

namespace olvu {
namespace {

const QColor kFallbackGrey(128, 128, 128);

// The colour picker all rows share, and the row it serves now.
struct SharedPicker {
  // Both pointers clear themselves when their object is destroyed, so a colour change after a row
  // is gone reaches no row.
  QPointer<QColorDialog> dialog;
  QPointer<HexColorRow> row;
};
SharedPicker& sharedPicker() {
  static SharedPicker picker;
  return picker;
}

// Reads the row's draft colour at paint time and keeps no copy, so a changed draft needs just an
// update() call. The row is also its parent, which keeps the reference valid while the swatch is
// painted.
class Swatch final : public QAbstractButton {
public:
  Swatch(const HexColorRow& row, QWidget* parent) : QAbstractButton(parent), row_(row) {
    setFixedSize(28, 22);
    setCursor(Qt::PointingHandCursor);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    SettingsPaint::fillRounded(painter, area, 5, row_.draftColor());
    SettingsPaint::strokeRounded(
        painter, area, 5,
        SettingsPaint::primaryLabel(SettingsPaint::prefersDarkSurfaces(*this), 0.2));
  }

private:
  const HexColorRow& row_;
};

} // namespace

ColorPickerEvents& ColorPickerEvents::shared() {
  static ColorPickerEvents events;
  return events;
}

bool ColorPickerEvents::isPickerVisible() {
  const SharedPicker& picker = sharedPicker();
  return picker.dialog && picker.dialog->isVisible();
}

// Blanks go first so that a "#" behind them is found: " ##ff8800# " becomes "FF8800".
QString sanitizeHexText(const QString& text) {
  QString result = text.trimmed();
  while (result.startsWith(QLatin1Char('#')))
    result.remove(0, 1);
  while (result.endsWith(QLatin1Char('#')))
    result.chop(1);
  return result.toUpper();
}

bool isValidHexText(const QString& sanitized) {
  // The length test holds the text to the six-digit form, and the invalid fallback colour makes a
  // failed parse show up as not valid.
  return sanitized.size() == 6 && hexColor(sanitized, QColor()).isValid();
}

HexColorRow::HexColorRow(const QString& label, const QString& hex, int textFieldWidth,
                         QWidget* parent)
    : QWidget(parent), hex_(hex), draft_(hexColor(hex, kFallbackGrey)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  auto* title = new QLabel(AppLocalization::currentString(label), this);
  title->setFont(interfaceFont(13));
  // Long labels (French, German) wrap rather than widen the page past the window.
  title->setWordWrap(true);
  row->addWidget(title);
  row->addStretch(1);
  error_ = new QLabel(AppLocalization::currentString(QStringLiteral("颜色格式应为 RRGGBB")), this);
  error_->setFont(interfaceFont(11));
  QPalette red = error_->palette();
  red.setColor(QPalette::WindowText, QColor(255, 59, 48));
  error_->setPalette(red);
  error_->hide();
  row->addWidget(error_);
  field_ = new QLineEdit(sanitizeHexText(hex), this);
  field_->setPlaceholderText(AppLocalization::currentString(QStringLiteral("RRGGBB")));
  field_->setAlignment(Qt::AlignCenter);
  field_->setFixedWidth(textFieldWidth);
  field_->setAccessibleName(title->text());
  row->addWidget(field_);
  swatch_ = new Swatch(*this, this);
  swatch_->setAccessibleName(title->text());
  row->addWidget(swatch_);
  // textEdited fires for user edits but not for setText, so a text written by setHex is not
  // reported back to the caller.
  connect(field_, &QLineEdit::textEdited, this, &HexColorRow::typed);
  connect(swatch_, &QAbstractButton::clicked, this, &HexColorRow::openPicker);
}

void HexColorRow::typed(const QString& text) {
  const QString sanitized = sanitizeHexText(text);
  const bool valid = isValidHexText(sanitized);
  // An empty field shows no error, as the user may be about to type, but it reports nothing
  // either.
  error_->setVisible(!valid && !sanitized.isEmpty());
  if (!valid) return;
  draft_ = hexColor(sanitized, kFallbackGrey);
  swatch_->update();
  if (onChange_) onChange_(sanitized);
}

void HexColorRow::setHex(const QString& hex) {
  hex_ = hex;
  const QString sanitized = sanitizeHexText(hex);
  // While the user is typing, setText would replace the unfinished text and move the cursor. The
  // draft below is still updated.
  if (!field_->hasFocus()) {
    field_->setText(sanitized);
    error_->hide();
  }
  // Unreadable text leaves the last good colour on the swatch.
  if (!isValidHexText(sanitized) || sanitized == hexString(draft_)) return;
  draft_ = hexColor(sanitized, kFallbackGrey);
  swatch_->update();
}

void HexColorRow::pickColour(const QColor& colour) {
  if (!colour.isValid()) return;
  draft_ = colour;
  swatch_->update();
  const QString digits = hexString(colour);
  // Compared with the caller's text, not the draft, which was just overwritten. With "#ff8800"
  // held by the caller, picking FF8800 reports nothing.
  if (digits == sanitizeHexText(hex_)) return;
  if (onChange_) onChange_(digits);
}

void HexColorRow::openPicker() {
  SharedPicker& picker = sharedPicker();
  if (!picker.dialog) {
    picker.dialog = new QColorDialog();
    // Closing only hides the dialog, so the next opening reuses it. The connections are made in
    // this block once; outside it, each opening would add another set.
    picker.dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    picker.dialog->setOption(QColorDialog::ShowAlphaChannel, false);
    picker.dialog->setModal(false);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, picker.dialog, &QObject::deleteLater);
    QObject::connect(picker.dialog, &QColorDialog::currentColorChanged, picker.dialog,
                     [](const QColor& colour) {
                       // The row is looked up when the signal arrives, which lets one connection
                       // serve whichever row opened the dialog last.
                       if (HexColorRow* row = sharedPicker().row) row->pickColour(colour);
                     });
    QObject::connect(picker.dialog, &QDialog::finished, &ColorPickerEvents::shared(),
                     &ColorPickerEvents::closed);
  }
  picker.dialog->setWindowTitle(AppLocalization::currentString(QStringLiteral("颜色")));
  // No row is served while the dialog takes this row's colour.
  picker.row = nullptr;
  // Setting the colour can emit currentColorChanged. If the previous row were still registered, it
  // would take this row's colour as a pick and report it.
  picker.dialog->setCurrentColor(draft_);
  picker.row = this;
  picker.dialog->show();
  picker.dialog->raise();
  picker.dialog->activateWindow();
  // Emitted after show(), so a listener asking isPickerVisible() already gets true.
  Q_EMIT ColorPickerEvents::shared().shown();
}

} // namespace olvu
