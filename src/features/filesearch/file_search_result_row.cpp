/*
 * Builds one result row from child widgets and paints the card and tile behind them. The
 * constructor lays out icon, texts and buttons, and applyColors hands them the current colours.
 * Selection and hover are two flags that style() turns into fills and borders at each paint, so
 * changing either needs just a repaint. Input leaves through the public callbacks, and an unset
 * one is skipped.
 */
#include "features/filesearch/file_search_result_row.h"

#include "features/filesearch/file_search_action_button.h"
#include "features/filesearch/file_search_metadata_pill.h"
#include "features/filesearch/file_search_result_icon_view.h"
#include "features/filesearch/file_search_view_painting.h"
#include "foundation/app_localization.h"
#include "ui/interface_font.h"
#include "ui/scrolling_text_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace olvu {

namespace {

// The 32-wide icon is centred in this tile, which leaves (46 - 32) / 2 = 7 around it.
constexpr int kTileSize = 46;
constexpr double kTileRadius = 15;

} // namespace

FileSearchResultRow::FileSearchResultRow(const FileSearchResultItem& result, const QLocale& locale,
                                         QWidget* parent)
    : QWidget(parent), result_(result) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 15, 16, 15);
  row->setSpacing(14);

  tile_ = new QWidget(this);
  tile_->setFixedSize(kTileSize, kTileSize);
  // The pointer passes through the tile to the row, so a click on the icon selects or opens like
  // one beside it.
  tile_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* tileLayout = new QHBoxLayout(tile_);
  tileLayout->setContentsMargins(0, 0, 0, 0);
  icon_ = new FileSearchResultIconView(tile_);
  icon_->setFilePath(result.path, result.isDirectory);
  tileLayout->addWidget(icon_, 0, Qt::AlignCenter);
  row->addWidget(tile_, 0, Qt::AlignTop);

  auto* info = new QVBoxLayout;
  info->setSpacing(10);
  name_ = new ScrollingTextView(this);
  name_->setTextFont(interfaceFont(15, QFont::DemiBold));
  name_->setText(result.displayName);
  info->addWidget(name_);
  path_ = new ScrollingTextView(this);
  path_->setTextFont(interfaceFont(12));
  path_->setText(result.path);
  path_->setFixedHeight(16);
  info->addWidget(path_);
  // Without a usable date no pill is built and datePill_ stays null, which applyColors has to
  // check.
  if (const auto date = fileSearchModifiedDateText(result.modifiedDate, locale)) {
    auto* pills = new QHBoxLayout;
    pills->setSpacing(8);
    datePill_ = new FileSearchMetadataPill(QStringLiteral("clock"), *date, this);
    pills->addWidget(datePill_);
    // The stretch takes up the spare width, so the pill isn't drawn out across the column.
    pills->addStretch(1);
    info->addLayout(pills);
  }
  info->addStretch(1);
  row->addLayout(info, 1);
  row->addSpacing(12);

  auto* actions = new QVBoxLayout;
  actions->setSpacing(8);
  // Capturing the locale by reference is fine because the lambda is used only inside the
  // constructor.
  const auto title = [&locale](const char* key) {
    return AppLocalization::string(QString::fromUtf8(key), locale);
  };
  preview_ = new FileSearchActionButton(title("预览"), QStringLiteral("eye"), false, this);
  open_ =
      new FileSearchActionButton(title("打开"), QStringLiteral("arrow.up.forward.app"), true, this);
  reveal_ = new FileSearchActionButton(title("定位"), QStringLiteral("folder"), false, this);
  // Each button is paired with a pointer to the callback member, not with its value. The member is
  // read at click time, so the owner may assign or replace a callback after the row is built.
  for (auto [button, action] : {std::pair{preview_, &FileSearchResultRow::onPreview},
                                std::pair{open_, &FileSearchResultRow::onOpen},
                                std::pair{reveal_, &FileSearchResultRow::onReveal}}) {
    actions->addWidget(button);
    connect(button, &QAbstractButton::clicked, this, [this, action] {
      if (const auto& callback = this->*action) callback();
    });
  }
  row->addLayout(actions);
  row->setAlignment(actions, Qt::AlignVCenter);
  // Has to come last: it dereferences the texts, buttons and icon created above.
  applyColors();
}

// The child widgets are deleted through Qt's parent ownership, so the raw pointers need no cleanup
// here.
FileSearchResultRow::~FileSearchResultRow() = default;

void FileSearchResultRow::setColors(const QColor& primaryTextColor, const QColor& accentColor) {
  primaryText_ = primaryTextColor;
  accent_ = accentColor;
  applyColors();
}

// Runs from the constructor with the default colours and again from setColors. The path is dimmer
// than the name (0.58 against 0.97), which ranks the two lines.
void FileSearchResultRow::applyColors() {
  name_->setTextColor(withOpacity(primaryText_, 0.97));
  path_->setTextColor(withOpacity(primaryText_, 0.58));
  if (datePill_) datePill_->setPrimaryTextColor(primaryText_);
  for (FileSearchActionButton* button : {preview_, open_, reveal_})
    button->setColors(accent_, primaryText_);
  // The icon view draws its fallback symbol in the palette's WindowText, so the colour travels
  // through the palette. Theme icons don't use it.
  QPalette iconPalette = icon_->palette();
  iconPalette.setColor(QPalette::WindowText, withOpacity(primaryText_, 0.8));
  icon_->setPalette(iconPalette);
  update();
}

void FileSearchResultRow::setSelected(bool selected) {
  // An unchanged state returns early, which spares a repaint when the owner sets the selection on
  // every row.
  if (selected == selected_) return;
  selected_ = selected;
  // Read out as the selected element by assistive technology.
  setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
  update();
}

void FileSearchResultRow::setHovered(bool hovered) {
  if (hovered == hovered_) return;
  hovered_ = hovered;
  path_->setActive(hovered);
  update();
}

FileSearchResultRowStyle FileSearchResultRow::style() const {
  return FileSearchResultRowStyle::forState(selected_, hovered_, accent_);
}

// The tile is a direct child of the row, so its geometry is already in the coordinates paintEvent
// draws in.
QRect FileSearchResultRow::iconTileRect() const {
  return tile_->geometry();
}

// Enter and Leave are only observed here; every event still goes on to QWidget for its normal
// handling.
bool FileSearchResultRow::event(QEvent* event) {
  switch (event->type()) {
  case QEvent::Enter:
    setHovered(true);
    break;
  case QEvent::Leave:
    setHovered(false);
    break;
  default:
    break;
  }
  return QWidget::event(event);
}

// The card goes first because the tile's translucent fill is blended over it. Child widgets are
// painted after their parent, so icon, texts and buttons end up on top.
void FileSearchResultRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const FileSearchResultRowStyle look = style();
  const QRectF card = QRectF(rect());
  QLinearGradient gradient(card.topLeft(), card.bottomRight());
  gradient.setColorAt(0, look.cardGradientStart);
  gradient.setColorAt(1, look.cardGradientEnd);
  paintRoundedShape(painter, card, kCornerRadius, gradient, look.cardBorder, look.cardBorderWidth);
  paintRoundedShape(painter, QRectF(iconTileRect()), kTileRadius, look.tileFill, look.tileBorder,
                    look.tileBorderWidth);
}

// Selection happens on release, and only inside the row, so dragging off before letting go cancels
// it. Qt sends a release after each press of a double click, so onSelect runs before onOpen and
// can run again after it.
void FileSearchResultRow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onSelect)
    onSelect();
}

void FileSearchResultRow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && onOpen) onOpen();
}

} // namespace olvu
