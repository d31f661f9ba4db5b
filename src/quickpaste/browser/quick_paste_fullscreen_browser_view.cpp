/*
 * Paints the full-screen browser's background, header and empty state itself, and places two child
 * widgets over it: the card grid and the close button. The palette set last drives the colours:
 * setAppearance stores it and rebuilds the button icon, while painting and the fallback colour
 * callbacks read it afresh on each call. Layout runs the other way round, since the grid's
 * computed gap sets the header's side margins, so the grid needs its geometry before the header
 * can line up with it.
 */
#include "quickpaste/browser/quick_paste_fullscreen_browser_view.h"

#include "foundation/app_localization.h"
#include "quickpaste/data/quick_paste_panel_chrome_appearance.h"
#include "ui/quick_paste_system_glass_material.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QToolButton>

namespace olvu {
namespace {

constexpr double kHeaderTop = 26;
constexpr double kHeaderHeight = 24 + 6 + 18; // title, spacing, hint
constexpr double kHeaderSpacing = 18;

// The Chinese source text itself is the lookup key, so changing a literal at a call site also
// changes which translation is looked up.
QString text(const char* key) {
  return AppLocalization::currentString(QString::fromUtf8(key));
}

// Multiplies the alpha the colour already has instead of replacing it: a colour at 0.5 scaled by
// 0.68 ends at 0.34.
QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(float(color.alphaF() * alpha));
  return color;
}

struct TextColors {
  QColor primary, secondary, close;
};

// A dark panel derives its three shades from the search field's foreground, so they follow the
// palette; a light panel uses black at fixed strengths.
TextColors textColors(const QuickPastePanelChromeAppearance& chrome) {
  if (chrome.usesDarkPanelTheme) {
    const QColor fg = chrome.searchFieldForegroundColor;
    return {fg, withAlpha(fg, 0.68), withAlpha(fg, 0.76)};
  }
  return {QColor::fromRgbF(0, 0, 0, 0.82f), QColor::fromRgbF(0, 0, 0, 0.56f),
          QColor::fromRgbF(0, 0, 0, 0.34f)};
}

// The close symbol: a filled circle with a cross cut out of it.
QIcon closeIcon(const QColor& color) {
  // 56 pixels at a device pixel ratio of 2 make a 28 by 28 point image, the button's icon size.
  // The drawing below is therefore in points: the circle spans 3 to 25, centred on 14.
  QImage image(56, 56, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawEllipse(QRectF(3, 3, 22, 22));
  // Clear mode erases whatever the pen covers, so the cross becomes a transparent hole that shows
  // the background, and the pen's black is never seen.
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(10, 10), QPointF(18, 18));
  painter.drawLine(QPointF(18, 10), QPointF(10, 18));
  painter.end();
  return QIcon(QPixmap::fromImage(image));
}

} // namespace

QuickPasteFullscreenBrowserView::QuickPasteFullscreenBrowserView(
    std::unique_ptr<QuickPasteCardLooks> looks, QuickPasteFullscreenBrowserGridHost host,
    QWidget* parent)
    : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  // The fallbacks go in before the host is moved into the grid. They read palette_ when called, so
  // a later setAppearance reaches the grid without handing it new callbacks.
  if (!host.secondaryTextColor)
    host.secondaryTextColor = [this] {
      return textColors(QuickPastePanelChromeAppearance::manual(palette_)).secondary;
    };
  if (!host.primaryTextColor)
    host.primaryTextColor = [this] {
      return textColors(QuickPastePanelChromeAppearance::manual(palette_)).primary;
    };
  grid_ = new QuickPasteFullscreenBrowserGrid(std::move(looks), std::move(host), this);
  close_ = new QToolButton(this);
  close_->setAutoRaise(true);
  close_->setFixedSize(28, 28);
  close_->setIconSize(QSize(28, 28));
  close_->setCursor(Qt::PointingHandCursor);
  close_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
  close_->setAccessibleName(text("关闭"));
  // Comes last because it uses both the close button and the grid, which must exist by then.
  setAppearance(palette_, compositing_);
}

void QuickPasteFullscreenBrowserView::setSnapshots(const QList<QuickPasteItemSnapshot>& snapshots,
                                                   bool showsFooter) {
  // The grid receives the list even when it is empty and about to be hidden, because paintEvent
  // asks the grid's snapshots whether to draw the empty state.
  grid_->setSnapshots(snapshots, showsFooter);
  // Without cards the empty state stands alone: no scroll view.
  grid_->setVisible(!snapshots.isEmpty());
  update();
}

void QuickPasteFullscreenBrowserView::setAppearance(const QuickPasteAppearancePalette& palette,
                                                    bool compositing) {
  palette_ = palette;
  compositing_ = compositing;
  // The colour is baked into the icon's pixels, so a palette change needs a newly drawn icon.
  close_->setIcon(closeIcon(textColors(QuickPastePanelChromeAppearance::manual(palette_)).close));
  update();
  grid_->viewport()->update();
}

double QuickPasteFullscreenBrowserView::gap() const {
  return grid_->gridLayout().gap;
}

void QuickPasteFullscreenBrowserView::relayout() {
  const double contentTop = kHeaderTop + kHeaderHeight + kHeaderSpacing;
  // The grid starts below the header at 26 + 48 + 18 = 92. A view shorter than that gives it
  // height 0 rather than a negative one.
  grid_->setGeometry(0, int(contentTop), width(), std::max(0, int(height() - contentTop)));
  close_->move(int(width() - grid_->gridLayout().gap - close_->width()), int(kHeaderTop));
}

void QuickPasteFullscreenBrowserView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
  // The grid's columns decide the header's margins.
  relayout();
}

void QuickPasteFullscreenBrowserView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF all = rect();
  const QuickPastePanelChromeAppearance chrome = QuickPastePanelChromeAppearance::manual(palette_);
  const auto glass = QuickPasteFullscreenBrowserLayout::glass(double(palette_.panelOpacity));
  const QColor tint = chrome.panelTintColor;
  // Without compositing nothing can show through the window, so the tint is painted with its alpha
  // dropped. The same fill serves a glass that reports itself solid.
  if (glass.isSolid() || !compositing_) {
    painter.fillRect(all, QColor(tint.red(), tint.green(), tint.blue()));
  } else {
    QPainterPath shape;
    shape.addRect(all);
    QuickPasteSystemGlassMaterial::paint(painter, shape, glass.materialOpacity);
    const double overlay = glass.overlayOpacityScale;
    QLinearGradient linear(all.topLeft(), all.bottomRight());
    linear.setColorAt(0, QColor::fromRgbF(0, 0, 0, float(overlay * 0.18)));
    linear.setColorAt(0.5, withAlpha(tint, glass.tintOpacity * 0.24));
    linear.setColorAt(1, QColor::fromRgbF(0, 0, 0, float(overlay * 0.30)));
    painter.fillRect(all, linear);
    QRadialGradient radial(all.topLeft(), 760);
    radial.setColorAt(10.0 / 760, QColor::fromRgbF(1, 1, 1, float(overlay * 0.14)));
    radial.setColorAt(0.5, withAlpha(tint, glass.tintOpacity * 0.22));
    radial.setColorAt(1, Qt::transparent);
    // Screen blending can only lighten what lies beneath, which makes the radial gradient a
    // highlight fading out 760 points from the top left corner. The mode must go back to
    // SourceOver before the darkening layer and the text are drawn.
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    painter.fillRect(all, radial);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(all, QColor::fromRgbF(0, 0, 0, float(overlay * 0.12)));
  }

  const TextColors colors = textColors(chrome);
  // The grid's side margin, so the title and hint start at the left edge of the first card column.
  // The further 40 taken off their width keeps them clear of the 28-wide close button.
  const double left = gap();
  QFont title(QStringLiteral("PingFang SC"));
  title.setPixelSize(24);
  title.setWeight(QFont::DemiBold);
  painter.setFont(title);
  painter.setPen(colors.primary);
  painter.drawText(QRectF(left, kHeaderTop, width() - 2 * left - 40, 30),
                   Qt::AlignLeft | Qt::AlignVCenter, text("全部卡片"));
  QFont hint(QStringLiteral("PingFang SC"));
  hint.setPixelSize(13);
  hint.setWeight(QFont::Medium);
  painter.setFont(hint);
  painter.setPen(colors.secondary);
  painter.drawText(QRectF(left, kHeaderTop + 36, width() - 2 * left - 40, 18),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   text("单击选中，双击立即粘贴，按 Esc 关闭全屏剪贴板"));

  if (grid_->snapshots().isEmpty()) {
    const QRectF body(0, kHeaderTop + kHeaderHeight + kHeaderSpacing, width(),
                      height() - (kHeaderTop + kHeaderHeight + kHeaderSpacing));
    QFont empty(QStringLiteral("PingFang SC"));
    empty.setPixelSize(15);
    empty.setWeight(QFont::Medium);
    painter.setFont(empty);
    painter.setPen(withAlpha(colors.primary, 0.88));
    painter.drawText(body, Qt::AlignCenter, text("还没有卡片数据"));
    // The grid symbol above the text.
    painter.setPen(QPen(withAlpha(colors.secondary, 0.72), 2));
    painter.setBrush(Qt::NoBrush);
    // Four 13-point squares in steps of 16 form a 2 by 2 block: i = 3 lands one step right and one
    // step down. The block is centred about 40 points above the middle of the text.
    const QPointF c = body.center() - QPointF(0, 40);
    for (int i = 0; i < 4; ++i) {
      const QRectF square(c.x() - 15 + (i % 2) * 16, c.y() - 15 + (i / 2) * 16, 13, 13);
      painter.drawRoundedRect(square, 3, 3);
    }
  }
}

} // namespace olvu
