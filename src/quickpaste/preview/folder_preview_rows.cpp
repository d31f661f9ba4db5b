/*
 * Paints the rows of the folder card and the optional last line in a single widget, using tiles
 * rendered to pixmaps in advance. setRows stores the data, rebuilds the tiles and asks for a new
 * layout and a repaint; paintEvent then reads entries_ and tiles_ by the same index, so the two
 * lists must stay equally long. sizeHint and paintEvent derive the same vertical positions from
 * the shared constants and rowHeight, so a change of spacing in one must be matched in the other.
 */
#include "quickpaste/preview/folder_preview_rows.h"

#include "ui/symbol_icon.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace olvu {

namespace {

constexpr int kMarginX = 20;
constexpr int kMarginY = 14;
constexpr int kSpacing = 8;
constexpr int kPadX = 12;
constexpr int kPadY = 10;
constexpr int kTile = 34;
constexpr int kTileRadius = 10;
constexpr int kGlyph = 15;
constexpr int kLineGap = 4;
constexpr qreal kRowRadius = 12;

QFont sized(const QFont& base, int pixels, QFont::Weight weight) {
  QFont font = base;
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}

QColor primaryColor(bool dark) {
  return dark ? QColor(255, 255, 255, 235) : QColor(0, 0, 0, 220);
}

QColor secondaryColor(bool dark) {
  return dark ? QColor(255, 255, 255, 150) : QColor(0, 0, 0, 130);
}

} // namespace

QPixmap folderPreviewTile(const QString& symbol, int side, int radius, int glyph,
                          const QColor& background, const QColor& foreground,
                          qreal devicePixelRatio) {
  // The pixmap is allocated in device pixels and then tagged with its ratio, so the drawing below
  // works in logical units: a side of 34 at ratio 2 gives 68 × 68 pixels that are still drawn as
  // 34 × 34.
  QPixmap tile(QSize(side, side) * devicePixelRatio);
  tile.setDevicePixelRatio(devicePixelRatio);
  tile.fill(Qt::transparent);
  QPainter painter(&tile);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(background);
  painter.drawRoundedRect(QRectF(0, 0, side, side), radius, radius);
  const QPixmap symbolPixmap =
      SymbolIcon::pixmap(symbol, QSize(glyph, glyph), foreground, devicePixelRatio);
  // Without a symbol pixmap the bare coloured tile is returned, so the row keeps its layout.
  if (!symbolPixmap.isNull()) {
    // Dividing by 2.0 keeps the half unit: a side of 34 and a glyph of 15 give 9.5.
    const qreal offset = (side - glyph) / 2.0;
    painter.drawPixmap(QPointF(offset, offset), symbolPixmap);
  }
  return tile;
}

FolderPreviewRows::FolderPreviewRows(QWidget* parent) : QWidget(parent) {
  // The height is pinned to sizeHint, so a long list makes the surrounding scroll area scroll
  // instead of squeezing the rows.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Fills the cached fonts before the first size query; the null event skips the call to the base
  // class.
  changeEvent(nullptr);
}

void FolderPreviewRows::setRows(const QList<FolderPreviewEntry>& entries, const QString& moreText,
                                bool dark) {
  entries_ = entries;
  moreText_ = moreText;
  dark_ = dark;
  refreshTiles();
  updateGeometry();
  update();
}

void FolderPreviewRows::refreshTiles() {
  tiles_.clear();
  // Remembered so that paintEvent can tell when the tiles were made for another pixel ratio.
  tilesRatio_ = devicePixelRatioF();
  tiles_.reserve(entries_.size());
  for (const FolderPreviewEntry& entry : entries_)
    tiles_.append(folderPreviewTile(
        entry.symbolName, kTile, kTileRadius, kGlyph,
        FolderPreviewListing::iconBackgroundColor(entry.symbolName),
        FolderPreviewListing::iconForegroundColor(entry.symbolName, dark_), devicePixelRatioF()));
}

void FolderPreviewRows::changeEvent(QEvent* event) {
  // The cached fonts derive from the widget's font, and the row height depends on them, so both
  // are renewed together.
  if (!event || event->type() == QEvent::FontChange) {
    nameFont_ = sized(font(), 14, QFont::Medium);
    kindFont_ = sized(font(), 12, QFont::Normal);
    moreFont_ = kindFont_;
    updateGeometry();
  }
  if (event) QWidget::changeEvent(event);
}

int FolderPreviewRows::rowHeight() const {
  const int text = QFontMetrics(nameFont_).height() + kLineGap + QFontMetrics(kindFont_).height();
  // The taller of tile and text decides: text of up to 34 pixels gives 2 * 10 + 34 = 54.
  return 2 * kPadY + std::max(kTile, text);
}

QSize FolderPreviewRows::sizeHint() const {
  int height = 2 * kMarginY;
  const int count = int(entries_.size()) + (moreText_.isEmpty() ? 0 : 1);
  height += int(entries_.size()) * rowHeight();
  if (!moreText_.isEmpty()) height += QFontMetrics(moreFont_).height();
  // Gaps lie only between items. Two rows of 54 without a last line need 2 * 14 + 2 * 54 + 8 =
  // 144.
  if (count > 1) height += (count - 1) * kSpacing;
  return {2 * kMarginX + kTile + 2 * kPadX + 120, height};
}

void FolderPreviewRows::paintEvent(QPaintEvent*) {
  if (tilesRatio_ != devicePixelRatioF()) refreshTiles(); // moved to another screen
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor primary = primaryColor(dark_);
  const QColor secondary = secondaryColor(dark_);
  const QFontMetrics nameMetrics(nameFont_);
  const QFontMetrics kindMetrics(kindFont_);
  const int rowWidth = width() - 2 * kMarginX;
  const int height = rowHeight();
  const int textLeft = kPadX + kTile + 12;
  // In a widget 300 wide the row is 260 wide and its text starts 58 from the row's left edge,
  // which leaves 260 - 58 - 12 = 190. The floor of 0 covers a widget too narrow for text.
  const int textWidth = std::max(0, rowWidth - textLeft - kPadX);
  const int textHeight = nameMetrics.height() + kLineGap + kindMetrics.height();
  int y = kMarginY;
  for (qsizetype i = 0; i < entries_.size(); ++i) {
    const QRect row(kMarginX, y, rowWidth, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 10));
    painter.drawRoundedRect(QRectF(row), kRowRadius, kRowRadius);
    painter.drawPixmap(row.left() + kPadX, row.top() + (height - kTile) / 2, tiles_.at(i));
    const int textTop = row.top() + (height - textHeight) / 2;
    const QRect name(row.left() + textLeft, textTop, textWidth, nameMetrics.height());
    // QRect::bottom() is top + height - 1, hence the extra 1 before the gap.
    const QRect kind(name.left(), name.bottom() + 1 + kLineGap, textWidth, kindMetrics.height());
    painter.setFont(nameFont_);
    painter.setPen(primary);
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(entries_.at(i).name, Qt::ElideRight, textWidth));
    painter.setFont(kindFont_);
    painter.setPen(secondary);
    painter.drawText(kind, Qt::AlignLeft | Qt::AlignVCenter,
                     kindMetrics.elidedText(entries_.at(i).subtitle, Qt::ElideRight, textWidth));
    // After the last row y already includes the gap, so the closing line lands where sizeHint
    // reserved room for it.
    y += height + kSpacing;
  }
  if (!moreText_.isEmpty()) {
    painter.setFont(moreFont_);
    painter.setPen(secondary);
    painter.drawText(QRect(kMarginX, y, rowWidth, QFontMetrics(moreFont_).height()),
                     Qt::AlignLeft | Qt::AlignVCenter, moreText_);
  }
}

} // namespace olvu
