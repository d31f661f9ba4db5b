/*
 * Paints the settings sidebar and its entries and reports which entry was clicked. A click goes
 * out as entryClicked and changes no selection here; the selected look follows once setSelected is
 * called. Entries start without titles, so relabel has to run after construction and again on a
 * language change. Colours are read from the palette at each paint, except the header label's,
 * which is kept in the label's own palette and renewed when the sidebar's palette changes.
 */
#include "settings/shell/settings_sidebar.h"

#include "settings/shell/settings_build_variant_badge.h"
#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_style.h"
#include "ui/interface_font.h"
#include "ui/window_drag_region.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace olvu {

SettingsSidebarItemButton::SettingsSidebarItemButton(SettingsDestination destination,
                                                     QWidget* parent)
    : QAbstractButton(parent), destination_(destination) {
  setObjectName(QStringLiteral("settings-sidebar-") + SettingsDestinations::rawValue(destination));
  // Reached with Tab (a click leaves the focus where it is), chosen with Space or Return.
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsSidebarItemButton::setTitle(const QString& title) {
  setText(title);
  setAccessibleName(title);
  update();
}

void SettingsSidebarItemButton::setSelected(bool selected) {
  // The early return spares a repaint: setSelected on the sidebar calls this for every entry,
  // though usually only two of them change.
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

QString SettingsSidebarItemButton::drawnImageName() const {
  const SettingsDestinationInfo& info = SettingsDestinations::info(destination_);
  return QString::fromLatin1(info.assetImageName ? info.assetImageName : info.systemImage);
}

QSize SettingsSidebarItemButton::sizeHint() const {
  // The column's width less the layout's 14 pt side margins: 236 - 28 = 208. The fixed vertical
  // policy holds the row at 34.
  return QSize(SettingsSidebar::kWidth - 28, 34);
}

void SettingsSidebarItemButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  const SettingsPalette palette = SettingsStyle::palette(dark);
  const QColor accent = SettingsStyle::accentColor();
  QRectF area(rect());
  if (isDown()) {
    // This fill comes before the transform below, so it keeps the full row size while the content
    // drawn over it shrinks.
    SettingsPaint::fillRounded(painter, area, 7,
                               SettingsStyle::withOpacity(accent, dark ? 0.16 : 0.10));
    painter.setOpacity(0.88);
    // Moving the centre to the origin, scaling and moving back shrinks the row about its middle;
    // scaling alone would pull it towards the top left corner.
    painter.translate(area.center());
    painter.scale(0.985, 0.985);
    painter.translate(-area.center());
  }
  if (selected_) {
    SettingsPaint::fillRounded(painter, area, 7, palette.selectedFill);
    SettingsPaint::strokeRounded(painter, area, 7, palette.selectedStroke);
  }
  // `x` walks from left to right. In a 208 wide row the marker spans 9 to 12, the icon's 20 wide
  // slot starts at 21, and the title starts at 50 with 208 - 9 - 50 = 149 left for it.
  double x = area.left() + 9;
  const double mid = area.center().y();
  if (selected_) SettingsPaint::fillRounded(painter, QRectF(x, mid - 9, 3, 18), 1.5, accent);
  x += 3 + 9;
  const bool asset = SettingsDestinations::info(destination_).assetImageName != nullptr;
  const double iconSide = asset ? 17 : 16;
  QRectF icon(0, 0, iconSide, iconSide);
  // Both icon sizes are centred in the same slot, and the marker's space is kept when unselected,
  // so titles line up across rows and stay put when the selection moves.
  icon.moveCenter(QPointF(x + 10, mid));
  SettingsPaint::drawSymbol(painter, drawnImageName(), icon,
                            selected_ ? accent : SettingsPaint::primaryLabel(dark, 0.58));
  x += 20 + 9;
  const QFont font = interfaceFont(15, selected_ ? QFont::DemiBold : QFont::Medium);
  painter.setFont(font);
  painter.setPen(SettingsPaint::primaryLabel(dark, selected_ ? 0.94 : 0.70));
  const double width = area.right() - 9 - x;
  painter.drawText(QRectF(x, area.top(), width, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   SettingsPaint::elided(text(), font, width));
  if (hasFocus())
    SettingsPaint::strokeRounded(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 7,
                                 SettingsStyle::withOpacity(accent, 0.85));
}

void SettingsSidebarItemButton::keyPressEvent(QKeyEvent* event) {
  // Enter on the keypad carries KeypadModifier, so that one is ignored; with another modifier,
  // such as Ctrl, the key goes to the base class, which also handles Space.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      !(event->modifiers() & ~Qt::KeypadModifier)) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

SettingsSidebar::SettingsSidebar(const QList<SettingsDestination>& destinations, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("settings-sidebar"));
  setFixedWidth(kWidth);
  drag_ = new WindowDragRegion(this);
  // The drag region covers the whole column, so it has to lie beneath its siblings or it would
  // take the entries' clicks.
  drag_->lower();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 42, 14, 16);
  layout->setSpacing(14);
  header_ = new QLabel(this);
  header_->setObjectName(QStringLiteral("settings-sidebar-header"));
  // The label lets the mouse through, so a press on the title reaches the drag region below it.
  header_->setAttribute(Qt::WA_TransparentForMouseEvents);
  header_->setFont(interfaceFont(18, QFont::DemiBold));
  layout->addWidget(header_);

  auto* list = new QVBoxLayout();
  list->setSpacing(10);
  list->setContentsMargins(0, 2, 0, 0);
  for (SettingsDestination destination : destinations) {
    auto* entry = new SettingsSidebarItemButton(destination, this);
    connect(entry, &QAbstractButton::clicked, this,
            [this, destination] { Q_EMIT entryClicked(destination); });
    list->addWidget(entry);
    entries_ << entry;
  }
  layout->addLayout(list);
  layout->addStretch(1);
#ifndef NDEBUG
  // Built only without NDEBUG; otherwise the pointer stays null, which relabel checks before
  // setting the text.
  badge_ = new SettingsBuildVariantBadge(this);
  layout->addWidget(badge_);
#endif
  recolourHeader();
}

void SettingsSidebar::relabel(const std::function<QString(const QString&)>& localize) {
  const auto text = [&](const char* source) {
    const QString key = QString::fromUtf8(source);
    return localize ? localize(key) : key;
  };
  const QString title = QStringLiteral("Olvu ") + text("偏好设置");
  // Too long for the column: shrink down to 82 % before eliding.
  const double width = kWidth - 28;
  double size = 18;
  // The width is tested before each half-point step, and the limit is 18 * 0.82 = 14.76: a title
  // still too wide at 15 ends at 14.5, and what doesn't fit then is elided.
  while (size > 18 * 0.82 &&
         QFontMetricsF(interfaceFont(size, QFont::DemiBold)).horizontalAdvance(title) > width)
    size -= 0.5;
  const QFont font = interfaceFont(size, QFont::DemiBold);
  header_->setFont(font);
  header_->setText(SettingsPaint::elided(title, font, width));
  for (SettingsSidebarItemButton* entry : entries_)
    entry->setTitle(text(SettingsDestinations::info(entry->destination()).title));
  if (badge_) badge_->setText(text("开发版本"));
}

void SettingsSidebar::setSelected(SettingsDestination destination) {
  // Every entry is visited, so the old selection is cleared in the same pass; a destination that
  // isn't listed leaves none selected.
  for (SettingsSidebarItemButton* entry : entries_)
    entry->setSelected(entry->destination() == destination);
}

void SettingsSidebar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The drag region isn't in the layout, so it has to be resized by hand to keep covering the
  // column.
  drag_->setGeometry(rect());
}

void SettingsSidebar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  const SettingsPalette palette = SettingsStyle::palette(dark);
  painter.fillRect(rect(), palette.sidebarGlassTint);
  QLinearGradient highlight(rect().topLeft(), rect().bottomRight());
  highlight.setColorAt(0, palette.sidebarGlassHighlight);
  highlight.setColorAt(
      0.5, SettingsStyle::withOpacity(palette.sidebarGlassHighlight, dark ? 0.45 : 0.6));
  highlight.setColorAt(1, Qt::transparent);
  // Screen can only lighten what is there, so the tint must be painted first, in the normal mode;
  // the highlight then fades out towards the bottom right.
  painter.setCompositionMode(QPainter::CompositionMode_Screen);
  painter.fillRect(rect(), highlight);
}

void SettingsSidebar::changeEvent(QEvent* event) {
  // This sets the palette of the label, not of the sidebar, so it doesn't trigger itself again.
  if (event->type() == QEvent::PaletteChange) recolourHeader();
  QWidget::changeEvent(event);
}

void SettingsSidebar::recolourHeader() {
  QPalette labelPalette = palette();
  // A colour set explicitly on the label no longer follows the inherited palette, which is why a
  // change of scheme has to come through here again.
  labelPalette.setColor(QPalette::WindowText, SettingsPaint::primaryLabel(
                                                  SettingsPaint::prefersDarkSurfaces(*this), 0.92));
  header_->setPalette(labelPalette);
}

} // namespace olvu
