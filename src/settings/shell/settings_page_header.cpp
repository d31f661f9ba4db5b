/*
 * Draws the header of a settings page by hand and places two child widgets on it, a drag region
 * and a web site link. Icon, texts and accent are only stored by the setters, and paintEvent turns
 * them into a badge and a centred text block. The link is not in a layout: placeLink positions it
 * after a resize or a text change, and textWidth keeps its room free. Wrapping and painting share
 * that width, so the lines computed are the lines drawn.
 */
#include "settings/shell/settings_page_header.h"

#include "foundation/app_localization.h"
#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_style.h"
#include "ui/interface_font.h"
#include "ui/window_drag_region.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace olvu {
namespace {

// The size hint, the text width and the painting all build on these values, so a change here keeps
// the three in step.
constexpr double kBadge = 30;
constexpr double kSpacing = 12;
constexpr double kTitleSize = 21;
constexpr double kDescriptionSize = 12;

// The plain "官方网站 ↗" link, always in the settings accent.
class WebsiteLink final : public QAbstractButton {
public:
  explicit WebsiteLink(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    relabel();
  }
  // Looks the label up again, so a repeated call picks up a changed interface language. The size
  // hint depends on the text, and the owner has to place the link anew afterwards.
  void relabel() {
    setText(AppLocalization::currentString(QStringLiteral("官方网站")));
    setAccessibleName(text());
    updateGeometry();
  }
  QSize sizeHint() const override {
    const QFontMetricsF metrics(interfaceFont(12, QFont::Medium));
    // The text is followed by a gap of 5 and an arrow of 10, the same 15 that paintEvent keeps
    // free. Text 48.2 wide gives 64 after rounding up.
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + 5 + 10)),
                 int(std::ceil(metrics.height())));
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = SettingsStyle::accentColor();
    painter.setFont(interfaceFont(12, QFont::Medium));
    // While pressed, only the text fades; the arrow keeps the full accent.
    painter.setPen(isDown() ? SettingsStyle::withOpacity(accent, 0.7) : accent);
    const QRectF area(rect());
    painter.drawText(area.adjusted(0, 0, -15, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    SettingsPaint::drawSymbol(painter, QStringLiteral("arrow.up.right"),
                              QRectF(area.right() - 10, area.center().y() - 5, 10, 10), accent);
  }
};

} // namespace

SettingsPageHeader::SettingsPageHeader(QWidget* parent) : QWidget(parent) {
  // Kept at the bottom of the children and stretched over the whole header in resizeEvent, so
  // presses beside the link land on it.
  drag_ = new WindowDragRegion(this);
  drag_->lower();
  openUrl_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  // If the address does not parse, there is no link and link_ stays null, which the other methods
  // check for.
  if (officialWebsiteUrl(QString::fromLatin1(kSettingsOfficialWebsiteUrl))) {
    link_ = new WebsiteLink(this);
    link_->setObjectName(QStringLiteral("settings-official-website"));
    // The opener is read at the click, not here, so one set later through setUrlOpener also
    // applies.
    connect(link_, &QAbstractButton::clicked, this, [this] { openOfficialWebsite(); });
  }
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsPageHeader::setIcon(const QString& systemImage, const QString& assetImageName) {
  systemImage_ = systemImage;
  assetImageName_ = assetImageName;
  update();
}

void SettingsPageHeader::setTexts(const QString& title, const QString& description) {
  title_ = title;
  description_ = description;
  setAccessibleName(title);
  setAccessibleDescription(description);
  // The cast holds because link_ is only ever assigned a WebsiteLink. The new label must be in
  // place before placeLink reads its width.
  if (auto* link = static_cast<WebsiteLink*>(link_)) link->relabel();
  placeLink();
  updateGeometry();
  update();
}

void SettingsPageHeader::setAccentColor(std::optional<QColor> accent) {
  accent_ = accent;
  update();
}

void SettingsPageHeader::setUrlOpener(std::function<void(const QUrl&)> opener) {
  openUrl_ = std::move(opener);
}

QString SettingsPageHeader::drawnImageName() const {
  return assetImageName_.isEmpty() ? systemImage_ : assetImageName_;
}

std::optional<QUrl> SettingsPageHeader::officialWebsiteUrl(const QString& address) {
  const QString trimmed = address.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  const QUrl url(trimmed, QUrl::StrictMode);
  // A bare host name parses as a valid relative URL without a scheme. It is refused here because
  // it would not be a complete web address.
  if (!url.isValid() || url.scheme().isEmpty()) return std::nullopt;
  return url;
}

void SettingsPageHeader::openOfficialWebsite() {
  const auto url = officialWebsiteUrl(QString::fromLatin1(kSettingsOfficialWebsiteUrl));
  // An empty opener turns the click into a no-op.
  if (url && openUrl_) openUrl_(*url);
}

// Subtracts the badge, the link and a gap for each. With 600 of content width and a link 64 wide,
// 600 - 30 - 12 - 64 - 12 leaves 482. In a very narrow header the result stops at zero instead of
// going negative.
double SettingsPageHeader::textWidth() const {
  const QRect content = contentsRect();
  double width = content.width() - kBadge - kSpacing;
  if (link_) width -= link_->sizeHint().width() + kSpacing;
  return std::max(0.0, width);
}

// Lets the text layout choose the line breaks but stops after two lines, so a long description
// cannot grow the header.
QStringList SettingsPageHeader::descriptionLines() const {
  QStringList lines;
  if (description_.isEmpty()) return lines;
  const QFont font = interfaceFont(kDescriptionSize);
  QTextLayout layout(description_, font);
  layout.beginLayout();
  const double width = textWidth();
  while (lines.size() < 2) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    lines << description_.mid(line.textStart(), line.textLength());
  }
  layout.endLayout();
  // A third line's text goes into the second, elided.
  if (lines.size() == 2) {
    // The first line starts at position 0, so its length is also the offset of the rest. If it
    // holds 40 of 100 characters, the second is elided from the remaining 60, not only from those
    // that fitted.
    const int used = int(lines[0].size());
    lines[1] = SettingsPaint::elided(description_.mid(used), font, width);
  }
  return lines;
}

// Room for two description lines is reserved whatever the text, so the height stays the same from
// page to page. A title 25 high with lines of 15 needs 25 + 3 + 30 = 58, more than the badge's 30.
// The minimum size hint returns this too, so 600 is also the least width asked for.
QSize SettingsPageHeader::sizeHint() const {
  const QMargins m = contentsMargins();
  const double title = QFontMetricsF(interfaceFont(kTitleSize, QFont::DemiBold)).height();
  const double line = QFontMetricsF(interfaceFont(kDescriptionSize)).height();
  const double text = title + 3 + line * 2;
  const double height = std::max(kBadge, text);
  return QSize(600, int(std::ceil(height)) + m.top() + m.bottom());
}

void SettingsPageHeader::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  drag_->setGeometry(rect());
  placeLink();
}

void SettingsPageHeader::changeEvent(QEvent* event) {
  // Colours are looked up while painting, so a repaint is enough to follow a new palette.
  if (event->type() == QEvent::PaletteChange) update();
  QWidget::changeEvent(event);
}

void SettingsPageHeader::placeLink() {
  if (!link_) return;
  const QRect content = contentsRect();
  const QSize size = link_->sizeHint();
  // QRect::right() is the last pixel inside, hence the + 1. In content 600 wide starting at 0, a
  // link 64 wide starts at 599 - 64 + 1 = 536 and ends flush with the edge.
  link_->setGeometry(content.right() - size.width() + 1, content.center().y() - size.height() / 2,
                     size.width(), size.height());
  // Staying above the drag region is what lets the link receive its clicks.
  link_->raise();
}

void SettingsPageHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = SettingsPaint::prefersDarkSurfaces(*this);
  const QRectF content(contentsRect());
  const QRectF badge(content.left(), content.center().y() - kBadge / 2, kBadge, kBadge);
  const QColor fill =
      accent_ ? SettingsStyle::withOpacity(*accent_, 0.12) : SettingsStyle::headerBadgeFill(dark);
  const QColor stroke =
      accent_ ? SettingsStyle::withOpacity(*accent_, 0.24) : SettingsStyle::headerBadgeStroke(dark);
  SettingsPaint::fillRounded(painter, badge, 8, fill);
  SettingsPaint::strokeRounded(painter, badge, 8, stroke);
  const double imageSide = assetImageName_.isEmpty() ? 17 : 16;
  QRectF image(0, 0, imageSide, imageSide);
  image.moveCenter(badge.center());
  SettingsPaint::drawSymbol(painter, drawnImageName(), image,
                            accent_ ? *accent_ : SettingsStyle::accentColor());

  const double left = badge.right() + kSpacing;
  const double width = textWidth();
  const QFont titleFont = interfaceFont(kTitleSize, QFont::DemiBold);
  const QFont descriptionFont = interfaceFont(kDescriptionSize);
  const double titleHeight = QFontMetricsF(titleFont).height();
  const double lineHeight = QFontMetricsF(descriptionFont).height();
  const QStringList lines = descriptionLines();
  // The text block is centred by its actual line count, unlike the size hint, which counts two. In
  // a content height of 58, a title of 25 with one line of 15 makes 43 and starts at 7.5; the
  // title alone starts at 16.5.
  const double block = titleHeight + (lines.isEmpty() ? 0 : 3 + lineHeight * lines.size());
  double y = content.center().y() - block / 2;
  painter.setFont(titleFont);
  painter.setPen(SettingsPaint::primaryLabel(dark, 0.94));
  // The title never wraps; it is elided to the same width the description uses.
  painter.drawText(QRectF(left, y, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   SettingsPaint::elided(title_, titleFont, width));
  y += titleHeight + 3;
  painter.setFont(descriptionFont);
  painter.setPen(SettingsPaint::secondaryLabel(dark));
  for (const QString& line : lines) {
    painter.drawText(QRectF(left, y, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += lineHeight;
  }
}

} // namespace olvu
