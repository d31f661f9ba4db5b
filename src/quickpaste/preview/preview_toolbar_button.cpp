/*
 * Draws three kinds of button wholly by hand: a square toolbar tile, a close glyph and a titled
 * pill. Setters store a value and request a repaint, and the paint events read the stored values
 * with the widget's current state. The square tile takes its opacities and glyph colour from a
 * separate appearance table, while the other two carry their own. Sizes are fixed or computed from
 * the content, so a change of colour needs no new layout.
 */
#include "quickpaste/preview/preview_toolbar_button.h"

#include "foundation/app_localization.h"
#include "quickpaste/preview/preview_toolbar_button_appearance.h"
#include "ui/symbol_icon.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace olvu {

namespace {

constexpr int kButtonSide = 28;
constexpr int kGlyphSide = 13;
constexpr double kCornerRadius = 8;

QColor white(double alpha) {
  return QColor::fromRgbF(1, 1, 1, float(alpha));
}

QColor black(double alpha) {
  return QColor::fromRgbF(0, 0, 0, float(alpha));
}

} // namespace

PreviewToolbarButton::PreviewToolbarButton(QWidget* parent) : QAbstractButton(parent) {
  setFixedSize(kButtonSide, kButtonSide);
  // A click leaves the keyboard focus where it was, for instance in a text being edited.
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
}

void PreviewToolbarButton::setSymbol(const QString& symbolName) {
  if (symbol_ == symbolName) return;
  symbol_ = symbolName;
  update();
}

void PreviewToolbarButton::setDark(bool dark) {
  if (dark_ == dark) return;
  dark_ = dark;
  update();
}

QSize PreviewToolbarButton::sizeHint() const {
  return {kButtonSide, kButtonSide};
}

void PreviewToolbarButton::changeEvent(QEvent* event) {
  // The appearance depends on the enabled state, so a switch of that state has to redraw the tile.
  if (event->type() == QEvent::EnabledChange) update();
  QAbstractButton::changeEvent(event);
}

void PreviewToolbarButton::paintEvent(QPaintEvent*) {
  const auto look = QuickPastePreviewToolbarButtonAppearance::resolved(dark_, !isEnabled());
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // In the 28-point widget the tile spans 1 to 27 across and 0.5 to 26.5 down: still square, with
  // more room below for the shadow, which is shifted down.
  const QRectF tile = QRectF(rect()).adjusted(1, 0.5, -1, -1.5);
  QPainterPath shape;
  shape.addRoundedRect(tile, kCornerRadius, kCornerRadius);
  // A soft shadow: rings of falling opacity out to the radius, moved down by the offset.
  if (look.shadowBlackOpacity > 0 && look.shadowRadius > 0) {
    // Radius 5 and opacity 0.20 give five rings, grown by 2.5 down to 0.5 points, each at 0.20 /
    // 6, about 0.033. They overlap towards the tile, where all five add up to about 0.16. The cast
    // drops fractions, so a radius below 1 draws no ring.
    const int rings = int(look.shadowRadius);
    for (int ring = rings; ring >= 1; --ring) {
      QPainterPath halo;
      const double grow = ring * 0.5;
      halo.addRoundedRect(tile.adjusted(-grow, -grow, grow, grow).translated(0, look.shadowYOffset),
                          kCornerRadius + grow, kCornerRadius + grow);
      painter.fillPath(halo, black(look.shadowBlackOpacity / (rings + 1)));
    }
  }
  if (look.baseBlackOpacity > 0) painter.fillPath(shape, black(look.baseBlackOpacity));
  QLinearGradient veil(tile.topLeft(), tile.bottomLeft());
  veil.setColorAt(0, white(look.topWhiteOpacity));
  veil.setColorAt(1, white(look.bottomWhiteOpacity));
  painter.fillPath(shape, veil);
  QPainterPath inner;
  // Half the pen's 0.5 width falls on each side of the path, so an inset of 0.25 keeps the
  // stroke's outer edge on the tile's edge.
  inner.addRoundedRect(tile.adjusted(0.25, 0.25, -0.25, -0.25), kCornerRadius - 0.25,
                       kCornerRadius - 0.25);
  painter.setPen(QPen(white(look.strokeWhiteOpacity), 0.5));
  painter.drawPath(inner);
  // A button without a symbol yet shows a circle. The device pixel ratio is passed on so that the
  // glyph can be rendered for the screen's density.
  const QPixmap glyph =
      SymbolIcon::pixmap(symbol_.isEmpty() ? QStringLiteral("circle") : symbol_,
                         {kGlyphSide, kGlyphSide}, look.foregroundColor, devicePixelRatioF());
  // The glyph is centred on the tile, not on the widget: the tile's centre is (14, 13.5), which
  // puts the glyph's corner at (7.5, 7). A null pixmap leaves the bare tile.
  if (!glyph.isNull())
    painter.drawPixmap(
        QPointF(tile.center().x() - kGlyphSide / 2.0, tile.center().y() - kGlyphSide / 2.0), glyph);
}

PreviewCloseIconButton::PreviewCloseIconButton(QWidget* parent) : QAbstractButton(parent) {
  setFixedSize(24, 28);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(AppLocalization::currentString(QStringLiteral("关闭")));
}

void PreviewCloseIconButton::setAccessibleNameLocale(const QLocale& locale) {
  setAccessibleName(AppLocalization::string(QStringLiteral("关闭"), locale));
}

void PreviewCloseIconButton::setDark(bool dark) {
  if (dark_ == dark) return;
  dark_ = dark;
  update();
}

QSize PreviewCloseIconButton::sizeHint() const {
  return {24, 28};
}

void PreviewCloseIconButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor color = dark_ ? white(0.58) : black(0.30);
  const QPixmap glyph =
      SymbolIcon::pixmap(QStringLiteral("xmark.circle.fill"), {15, 15}, color, devicePixelRatioF());
  // The 15-point glyph sits 4.5 points from the sides and 6.5 from the top and bottom; the rest of
  // the 24 × 28 area still takes clicks.
  painter.drawPixmap(QPointF((width() - 15) / 2.0, (height() - 15) / 2.0), glyph);
}

PreviewToolbarTextButton::PreviewToolbarTextButton(const QString& title, const QString& symbolName,
                                                   const QColor& tint, QWidget* parent)
    : QPushButton(title, parent), symbol_(symbolName), tint_(tint) {
  setFlat(true);
  setFocusPolicy(Qt::NoFocus);
}

void PreviewToolbarTextButton::setTint(const QColor& tint) {
  tint_ = tint;
  update();
}

// Shared by sizeHint and the paint event: a title measured in one font and drawn in another could
// be cut off.
QFont PreviewToolbarTextButton::titleFont() const {
  QFont f = font();
  f.setPointSizeF(12);
  f.setWeight(QFont::Medium);
  return f;
}

// A 40-pixel title with a glyph is 12 + 19 + 40 + 12 = 83 wide, without one 64. The paint event
// lays out with the same numbers, so they must change together.
QSize PreviewToolbarTextButton::sizeHint() const {
  const int glyph = symbol_.isEmpty() ? 0 : kGlyphSide + 6;
  return {12 + glyph + QFontMetrics(titleFont()).horizontalAdvance(text()) + 12, 30};
}

void PreviewToolbarTextButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Set before the first drawing call, so the tile, glyph and title all fade alike.
  if (!isEnabled()) painter.setOpacity(0.5);
  const QRectF tile = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
  QPainterPath shape;
  shape.addRoundedRect(tile, 10, 10);
  painter.fillPath(shape, white(isDown() ? 0.22 : 0.14));
  painter.setPen(QPen(white(0.16), 0.5));
  painter.drawPath(shape);
  double x = 12;
  if (!symbol_.isEmpty()) {
    const QPixmap glyph =
        SymbolIcon::pixmap(symbol_, {kGlyphSide, kGlyphSide}, tint_, devicePixelRatioF());
    painter.drawPixmap(QPointF(x, (height() - kGlyphSide) / 2.0), glyph);
    x += kGlyphSide + 6;
  }
  painter.setFont(titleFont());
  painter.setPen(tint_);
  painter.drawText(QRectF(x, 0, width() - x - 12, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   text());
}

} // namespace olvu
