/*
 * Builds the pieces of a settings page: a width-limited column, rounded sections stacked in it,
 * and the rows, dividers and messages inside a section. Sections and child rows paint translucent
 * fills, so what lies behind them shows through. Label colours are stored in each label's palette
 * instead of being worked out while painting, so a row sets them again when its palette changes.
 */
#include "settings/shell/settings_linear_layout.h"

#include "foundation/app_localization.h"
#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_style.h"
#include "ui/interface_font.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace olvu {
namespace {

// Changes only the text role on a copy of the label's palette; its other colours stay as they
// were.
void colourLabel(QLabel& label, const QColor& colour) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, colour);
  label.setPalette(palette);
}

} // namespace

SettingsLinearPage::SettingsLinearPage(QWidget* parent) : QWidget(parent) {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(30, 20, 30, 34);
  outer->setSpacing(0);
  column_ = new QWidget(this);
  column_->setMaximumWidth(kMaximumColumnWidth);
  layout_ = new QVBoxLayout(column_);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(12);
  layout_->setAlignment(Qt::AlignTop);
  // The column has the only stretch factor, so it grows first, up to its maximum, and the spacer
  // after it takes the rest. On a page 1000 wide, 940 remain inside the margins: 860 for the
  // column and 80 for the spacer.
  outer->addWidget(column_, 1, Qt::AlignTop);
  outer->addStretch(0);
}

void SettingsLinearPage::addWidget(QWidget* child) {
  layout_->addWidget(child);
}

void SettingsLinearPage::addStretch() {
  layout_->addStretch(1);
}

SettingsLinearSection::SettingsLinearSection(QWidget* parent) : QWidget(parent) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
}

void SettingsLinearSection::addWidget(QWidget* child) {
  layout_->addWidget(child);
}

void SettingsLinearSection::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  const QRectF area(rect());
  SettingsPaint::fillRounded(painter, area, 8,
                             dark ? QColor::fromRgbF(1, 1, 1, 0.035f)
                                  : QColor::fromRgbF(1, 1, 1, 0.62f));
  SettingsPaint::strokeRounded(painter, area, 8,
                               dark ? QColor::fromRgbF(1, 1, 1, 0.09f)
                                    : QColor::fromRgbF(0, 0, 0, 0.055f));
}

SettingsLinearRow::SettingsLinearRow(const QString& title, const QString& description,
                                     QWidget* trailing, bool child, QWidget* parent)
    : QWidget(parent), trailing_(trailing), child_(child) {
  setMinimumHeight(46);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 10, 16, 10);
  row->setSpacing(18);
  auto* labels = new QVBoxLayout();
  labels->setSpacing(3);
  title_ = new QLabel(AppLocalization::currentString(title), this);
  title_->setFont(interfaceFont(child ? 12.5 : 13, QFont::Medium));
  labels->addWidget(title_);
  // Without a description no label is made and `description_` stays null, so users of
  // descriptionLabel() must check for it.
  if (!description.isEmpty()) {
    description_ = new QLabel(AppLocalization::currentString(description), this);
    description_->setFont(interfaceFont(12));
    description_->setWordWrap(true);
    labels->addWidget(description_);
  }
  row->addLayout(labels, 1);
  if (trailing_) {
    // The row becomes the control's parent and deletes it with itself. A null control is allowed
    // and leaves the labels the full width.
    trailing_->setParent(this);
    row->addWidget(trailing_, 0, Qt::AlignVCenter);
    // Gives an unnamed control the translated title. For a SettingsDropdown this name takes
    // precedence over a key set with setAccessibilityLabel(), so a control that needs another name
    // must have it before the row is built.
    if (trailing_->accessibleName().isEmpty()) trailing_->setAccessibleName(title_->text());
  }
  // Comes after the labels are created, since it dereferences the title.
  recolour();
}

void SettingsLinearRow::recolour() {
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  colourLabel(*title_, SettingsPaint::primaryLabel(dark, child_ ? 0.82 : 0.9));
  if (description_) colourLabel(*description_, SettingsPaint::secondaryLabel(dark));
}

void SettingsLinearRow::changeEvent(QEvent* event) {
  // Setting the labels' palettes sends this event to the labels and not back to the row, so it
  // does not loop.
  if (event->type() == QEvent::PaletteChange) recolour();
  QWidget::changeEvent(event);
}

void SettingsLinearRow::paintEvent(QPaintEvent*) {
  // An ordinary row paints nothing and lets the section's fill show.
  if (!child_) return;
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  QPainter(this).fillRect(rect(), dark ? QColor::fromRgbF(1, 1, 1, 0.012f)
                                       : QColor::fromRgbF(0, 0, 0, 0.008f));
}

SettingsLinearDivider::SettingsLinearDivider(QWidget* parent) : QWidget(parent) {
  setFixedHeight(1);
}

void SettingsLinearDivider::paintEvent(QPaintEvent*) {
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  QPainter(this).fillRect(rect().adjusted(16, 0, 0, 0), SettingsStyle::palette(dark).divider);
}

// With no parent given, the caller owns the divider until a layout or widget adopts it.
QWidget* settingsSectionDivider(QWidget* parent) {
  return new SettingsLinearDivider(parent);
}

SettingsLinearInlineMessage::SettingsLinearInlineMessage(const QString& text, const QColor& colour,
                                                         QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  label_ = new QLabel(text, this);
  label_->setFont(interfaceFont(12));
  label_->setWordWrap(true);
  layout->addWidget(label_);
  // Needs the label, so it follows its creation.
  setColour(colour);
}

void SettingsLinearInlineMessage::setText(const QString& text) {
  label_->setText(text);
}

// The colour stays as given until the next call; unlike a row, the message does not pick one for
// dark or light surfaces itself.
void SettingsLinearInlineMessage::setColour(const QColor& colour) {
  colourLabel(*label_, colour);
}

QString SettingsLinearInlineMessage::text() const {
  return label_->text();
}

} // namespace olvu
