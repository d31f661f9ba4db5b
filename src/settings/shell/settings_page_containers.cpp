/*
 * Builds the title line of a settings page, the cards that hold its sections, and a helper that
 * reports a control's place on screen. A card always has a content column, with a header above it
 * only when there is something to show there; its header colours are corrected later, once the
 * card learns what surface it sits on. The frame reader listens to a control's events and measures
 * after the current turn of the event loop, passing on only changed rectangles.
 */
#include "settings/shell/settings_page_containers.h"

#include "foundation/app_localization.h"
#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_style.h"
#include "ui/interface_font.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace olvu {
namespace {

// The colour goes into the palette's WindowText role, the role recolourHeader later compares and
// rewrites.
QLabel* styledLabel(const QString& text, double size, QFont::Weight weight, const QColor& colour,
                    QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(interfaceFont(size, weight));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

} // namespace

SettingsPage::SettingsPage(const QString& title, QWidget* parent) : SettingsLinearPage(parent) {
  // Without a title no label is made, and titleLabel() returns null.
  if (title.isEmpty()) return;
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  title_ = styledLabel(AppLocalization::currentString(title), 18, QFont::DemiBold,
                       SettingsPaint::primaryLabel(dark, 0.9), column());
  addWidget(title_);
}

SettingsSectionCard::SettingsSectionCard(const QString& title, const QString& description,
                                         QWidget* titleAccessory, QWidget* titleTrailingAccessory,
                                         QWidget* parent)
    : QWidget(parent) {
  setMinimumHeight(46);
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 14, 16, 14);
  outer->setSpacing(12);
  // Any one of the four parts is enough for a header. With a description alone, the title row is
  // still added but stays empty.
  hasHeader_ =
      !title.isEmpty() || titleAccessory || titleTrailingAccessory || !description.isEmpty();
  if (hasHeader_) {
    auto* header = new QVBoxLayout();
    header->setSpacing(4);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(12);
    auto* leading = new QHBoxLayout();
    leading->setSpacing(10);
    if (!title.isEmpty()) {
      title_ = styledLabel(AppLocalization::currentString(title), 13, QFont::DemiBold,
                           SettingsPaint::primaryLabel(dark, 0.88), this);
      leading->addWidget(title_);
    }
    if (titleAccessory) leading->addWidget(titleAccessory);
    titleRow->addLayout(leading);
    // The stretch keeps the title and its accessory together at the leading side and sends the
    // other accessory to the far end.
    titleRow->addStretch(1);
    if (titleTrailingAccessory) titleRow->addWidget(titleTrailingAccessory, 0, Qt::AlignTop);
    header->addLayout(titleRow);
    if (!description.isEmpty()) {
      description_ = styledLabel(AppLocalization::currentString(description), 12, QFont::Normal,
                                 SettingsPaint::secondaryLabel(dark), this);
      description_->setWordWrap(true);
      header->addWidget(description_);
    }
    // Accessories passed without a parent become children of the card here, when the header joins
    // the card's own layout.
    outer->addLayout(header);
  }
  // Created with or without a header, because addWidget relies on it.
  content_ = new QVBoxLayout();
  content_->setSpacing(12);
  outer->addLayout(content_);
}

void SettingsSectionCard::addWidget(QWidget* child) {
  content_->addWidget(child);
}

void SettingsSectionCard::recolourHeader() {
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  const auto recolour = [](QLabel* label, const QColor& colour) {
    // A label is null when its text was empty. Skipping a colour that already fits spares needless
    // palette changes, since this runs on several events and on showing.
    if (!label || label->palette().color(QPalette::WindowText) == colour) return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
  };
  recolour(title_, SettingsPaint::primaryLabel(dark, 0.88));
  recolour(description_, SettingsPaint::secondaryLabel(dark));
}

void SettingsSectionCard::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
    recolourHeader();
  QWidget::changeEvent(event);
}

// Only the widget that is itself re-parented gets ParentChange. When a page already holding the
// card is put into a window, the card hears nothing, so the colours are checked again before it
// appears.
void SettingsSectionCard::showEvent(QShowEvent* event) {
  recolourHeader();
  QWidget::showEvent(event);
}

void SettingsSectionCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const SettingsPalette palette = SettingsStyle::palette(SettingsPaint::prefersDarkSurfaces(*this));
  SettingsPaint::fillRounded(painter, QRectF(rect()), 8, palette.sectionFill);
  SettingsPaint::strokeRounded(painter, QRectF(rect()), 8, palette.sectionStroke);
}

// The reader is a child of the control and goes with it. The first measurement is queued here
// because a control that is already visible may send no further event.
SettingsScreenFrameReader::SettingsScreenFrameReader(QWidget& control,
                                                     std::function<void(const QRect&)> onChange)
    : QObject(&control), control_(&control), onChange_(std::move(onChange)) {
  control.installEventFilter(this);
  reportFrameIfNeeded();
}

bool SettingsScreenFrameReader::eventFilter(QObject* watched, QEvent* event) {
  if (watched == control_) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
      reportFrameIfNeeded();
      break;
    default:
      break;
    }
  }
  // Events are only observed; the control still receives them all.
  return QObject::eventFilter(watched, event);
}

// The delay lets a running layout finish, so only the final place is measured. A control that
// moves away and back within one turn reports nothing. With the reader as context, a pending
// measurement is dropped if the reader is destroyed.
void SettingsScreenFrameReader::reportFrameIfNeeded() {
  QTimer::singleShot(0, this, [this] {
    // Global coordinates mean little until the top-level window has a native handle, so such a
    // measurement is dropped and a later event must queue another.
    if (!control_ || !control_->isVisible() || !control_->window()->windowHandle()) return;
    const QRect frame(control_->mapToGlobal(QPoint(0, 0)), control_->size());
    if (frame.isEmpty() || frame == last_) return;
    // Stored before the callback, so lastReportedFrame() is already current inside it. Hiding does
    // not clear it: a control shown again in the same place is not reported twice.
    last_ = frame;
    if (onChange_) onChange_(frame);
  });
}

} // namespace olvu
