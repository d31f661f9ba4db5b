/*
 * Paints the stack card and places its child widgets: the list, the close button and the clear-all
 * button. Button clicks go out through the commands object, and the list's idsChanged signal comes
 * back to refresh the count and the clear-all state. An appearance is stored, its colours are
 * pushed to the children, and the next repaint reads it for glass and text. Header and footer
 * rectangles are worked out from the current size on demand, so layout, painting and the drag area
 * share one source.
 */
#include "features/stack/stack_panel_view.h"

#include "features/stack/stack_panel_colors.h"
#include "features/stack/stack_panel_commands.h"
#include "features/stack/stack_panel_glass.h"
#include "foundation/app_localization.h"
#include "ui/hover_hint.h"
#include "ui/quick_paste_glass_panel_background.h"
#include "ui/symbol_icon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace olvu {
namespace {

constexpr int kSpacing = 14;
constexpr int kHeaderHeight = 24;
constexpr int kFooterHeight = 40;

QString localized(const char* source) {
  return AppLocalization::currentString(QString::fromUtf8(source));
}

QColor withAlpha(const QColor& color, double opacity) {
  return stackColorAt(color, opacity);
}

} // namespace

StackPanelSymbolButton::StackPanelSymbolButton(QString symbol, int size, int glyphSize, bool bed,
                                               QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), glyphSize_(glyphSize), bed_(bed) {
  setFixedSize(size, size);
  setCursor(Qt::ArrowCursor);
}

void StackPanelSymbolButton::setGlyphColor(const QColor& color, const QColor& disabled) {
  color_ = color;
  disabledColor_ = disabled;
  update();
}

void StackPanelSymbolButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The 0.9-wide outline is centred on its path, so an inset of half that, 0.45, keeps it from
  // being clipped at the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(0.45, 0.45, -0.45, -0.45);
  if (bed_) {
    // On a light panel the fill is 0.14 when enabled and 0.14 * 0.55 = 0.077 when disabled; the
    // outline does not fade.
    painter.setBrush(withAlpha(Qt::white, (dark_ ? 0.1 : 0.14) * (isEnabled() ? 1.0 : 0.55)));
    painter.setPen(QPen(withAlpha(Qt::white, 0.16), 0.9));
    painter.drawRoundedRect(box, 10, 10);
  }
  const QSize glyph(glyphSize_, glyphSize_);
  // Requested for the screen's pixel ratio, then drawn from its full pixel rectangle into a
  // logical one. A 15 glyph in a 32 button starts at 8.5.
  const QPixmap pixmap = SymbolIcon::pixmap(symbol_, glyph, isEnabled() ? color_ : disabledColor_,
                                            devicePixelRatioF());
  painter.drawPixmap(
      QRectF(QPointF((width() - glyphSize_) / 2.0, (height() - glyphSize_) / 2.0), QSizeF(glyph)),
      pixmap, QRectF(pixmap.rect()));
}

StackPanelView::StackPanelView(StackPanelCommands& commands,
                               StackListView::ThumbnailSource thumbnails, Clock& clock,
                               QWidget* parent)
    : QWidget(parent), commands_(commands) {
  setAttribute(Qt::WA_TranslucentBackground);
  list_ = new StackListView(commands, std::move(thumbnails), clock, this);
  close_ = new StackPanelSymbolButton(QStringLiteral("xmark.circle.fill"), 24, 15, false, this);
  close_->setAccessibleName(localized("关闭"));
  connect(close_, &QAbstractButton::clicked, this, [this] { commands_.hide(); });
  clearAll_ = new StackPanelSymbolButton(QStringLiteral("trash"), 32, 15, true, this);
  clearAll_->setAccessibleName(localized("清除全部"));
  clearAllHint_ =
      HoverHint::attach(*clearAll_, clock, localized("清除全部"), HoverHint::Placement::Above);
  connect(clearAll_, &QAbstractButton::clicked, this, [this] { commands_.clear(); });
  connect(&commands_.list(), &StackList::idsChanged, this, [this] { refreshCounter(); });
  // Must follow the creation of the list and both buttons, which it writes to without a null
  // check.
  setAppearance({});
  refreshCounter();
}

void StackPanelView::setAppearance(const Appearance& appearance) {
  appearance_ = appearance;
  const QuickPastePanelChromeAppearance& chrome = appearance.chrome;
  list_->setChrome(chrome);
  const QColor foreground = chrome.searchFieldForegroundColor;
  close_->setGlyphColor(chrome.usesDarkPanelTheme ? withAlpha(foreground, 0.5)
                                                  : withAlpha(Qt::black, 0.3),
                        withAlpha(foreground, 0.3));
  clearAll_->setDarkChrome(chrome.usesDarkPanelTheme);
  clearAll_->setGlyphColor(withAlpha(foreground, 0.54), withAlpha(foreground, 0.3));
  update();
}

QString StackPanelView::counterText() const {
  return QString::number(commands_.list().ids().size());
}

// The count itself is not stored: repainting the header reads it again through counterText().
void StackPanelView::refreshCounter() {
  clearAll_->setEnabled(!commands_.list().ids().isEmpty());
  update(headerRect());
}

QRect StackPanelView::headerRect() const {
  return {kPadding, kPadding - 4, width() - 2 * kPadding, kHeaderHeight};
}

// Tries 11, 10 and 9 pixels and returns the first size that fits. If none does, the 9 pixel font
// is returned and the caller has to elide.
QFont StackPanelView::footerHintFont(const QFont& base, const QString& hint, int width) {
  QFont font = base;
  for (int size = 11; size >= 9; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).horizontalAdvance(hint) <= width) return font;
  }
  return font;
}

// A card 320 wide has a footer of 288; less 32 for the button and 8 of gap, that leaves 248.
// paintEvent() derives the same width for the hint, so the two must change together.
int StackPanelView::footerHintWidth() const {
  return footerRect().width() - clearAll_->width() - 8;
}

QRect StackPanelView::footerRect() const {
  return {kPadding, height() - kPadding - kFooterHeight, width() - 2 * kPadding, kFooterHeight};
}

void StackPanelView::resizeEvent(QResizeEvent*) {
  const QRect header = headerRect();
  // QRect::right() is left + width - 1, hence the + 1. With a width of 320 the header ends at 303,
  // so the 24 wide button goes to x = 280.
  close_->move(header.right() + 1 - close_->width(), header.top());
  const QRect footer = footerRect();
  clearAll_->move(footer.right() + 1 - clearAll_->width(),
                  footer.top() + (footer.height() - clearAll_->height()) / 2);
  const int listTop = kPadding + kHeaderHeight + kSpacing + 2;
  // In a view 560 high the footer starts at 504 and the list at 56, which leaves 432. At a height
  // of 128 or less nothing is left, and the clamp avoids a negative height.
  list_->setGeometry(kPadding, listTop, width() - 2 * kPadding,
                     std::max(0, footer.top() - kSpacing - 2 - listTop));
}

void StackPanelView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QuickPastePanelChromeAppearance& chrome = appearance_.chrome;
  const StackPanelGlassOpacities glass =
      StackPanelGlassOpacities::forPanelOpacity(appearance_.panelOpacity / 100.0);
  const QColor stroke = chrome.usesDarkPanelTheme ? withAlpha(Qt::white, 0.76) : QColor(Qt::white);
  QuickPasteGlassPanelBackground background;
  background.cornerRadius = kCornerRadius;
  background.tintColor = chrome.panelTintColor;
  background.tintOpacity = glass.tint;
  background.materialOpacity = glass.material;
  background.strokeColor = stroke;
  const QRectF card(rect());
  background.paint(painter, card, appearance_.glass);
  // The panel shell's rim light is switched off for this card, so only the hairline edge is
  // drawn over the glass.
  painter.setPen(QPen(withAlpha(stroke, 0.06), 0.7));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(card.adjusted(0.35, 0.35, -0.35, -0.35), kCornerRadius, kCornerRadius);

  const QColor foreground = chrome.searchFieldForegroundColor;
  const QRect header = headerRect();
  QFont title = font();
  title.setPixelSize(17);
  title.setWeight(QFont::DemiBold);
  const QFontMetrics titleMetrics(title);
  const QString titleText = localized("粘贴栏");
  // Centres the ascent-to-descent box on the header. With top 12, height 24, ascent 16 and descent
  // 4 the baseline is 30, so the text spans 14 to 34 around the centre, 24.
  const int baseline =
      header.top() + (header.height() + titleMetrics.ascent() - titleMetrics.descent()) / 2;
  painter.setFont(title);
  painter.setPen(withAlpha(foreground, 0.96));
  painter.drawText(QPoint(header.left(), baseline), titleText);
  QFont count = font();
  count.setPixelSize(12);
  painter.setFont(count);
  // This pen also colours the footer hint, which changes the font but not the pen.
  painter.setPen(withAlpha(foreground, 0.54));
  painter.drawText(
      QPointF(header.left() + titleMetrics.horizontalAdvance(titleText) + 8, baseline + 0.5),
      counterText());

  const QRect footer = footerRect();
  const QRect hintRect = footer.adjusted(0, 0, -clearAll_->width() - 8, 0);
  const QString hintText = localized("↑/↓ 选择 · Ctrl/回车/双击粘贴");
  const QFont hint = footerHintFont(font(), hintText, hintRect.width());
  painter.setFont(hint);
  painter.drawText(hintRect, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(hint).elidedText(hintText, Qt::ElideRight, hintRect.width()));
}

// The header is widened by the padding to the full card width, and with the top strip it makes one
// drag area from y = 0 to 35. The native window handle is null until the window has been created,
// so it is tested before the system move; other presses take the default handling.
void StackPanelView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const bool onHeader = headerRect().adjusted(-kPadding, 0, kPadding, 0).contains(at);
  if (event->button() == Qt::LeftButton && (at.y() < kTopDragStrip || onHeader) &&
      window()->windowHandle()) {
    window()->windowHandle()->startSystemMove();
    return;
  }
  QWidget::mousePressEvent(event);
}

} // namespace olvu
