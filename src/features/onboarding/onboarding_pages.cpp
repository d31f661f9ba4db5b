/*
 * Paints the guide's pages and background directly with QPainter. paintPage picks a page painter
 * by step and gives it the content area and the paint context; the page then stacks its parts
 * downwards, using measured text heights to place or size what follows. Shared helpers draw
 * shadows, card surfaces, icons and text, and may leave font, pen and brush changed, which
 * paintPage undoes with one save and restore. Source texts double as lookup keys: they pass
 * through the context's localize and then the shortcut substitution before being measured or
 * drawn. Layout is computed afresh on each paint; only the static text tables last between calls.
 */
#include "features/onboarding/onboarding_pages.h"

#include "model/status_menu_entries.h"

#include "platform/key_modifier_mapping.h"
#include "settings/shell/settings_paint.h"
#include "settings/shell/settings_style.h"
#include "ui/interface_font.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace olvu {

// Looks the text up first and swaps the shortcut runs afterwards, so a translation must keep a run
// such as "⌘+⇧+V" exactly to have it replaced. Without a localize function the source text itself
// is used, since calling an empty std::function would throw.
QString OnboardingPaintContext::text(const char* source) const {
  const QString key = QString::fromUtf8(source);
  return OnboardingPages::withDisplayedShortcuts(localize ? localize(key) : key);
}

namespace OnboardingPages {
namespace {

using SettingsPaint::drawSymbol;
using SettingsPaint::fillRounded;
using SettingsPaint::strokeRounded;

QColor white(double a) {
  return QColor::fromRgbF(1, 1, 1, float(a));
}

// Has to run before the card is filled, so that the card lies on top. Each layer's top edge sits
// at rect.top() + dy / 2 while the sides and bottom widen, so the shadow falls sideways and down.
// An opacity of zero or less draws nothing.
void shadow(QPainter& painter, const QRectF& rect, double radius, double opacity, double dy) {
  if (opacity <= 0) return;
  // A soft shadow: a few widening translucent outlines below the card.
  for (int i = 0; i < 6; ++i) {
    // grow runs 2, 4.5, 7, 9.5, 12, 14.5, so the layers reach 1 to 7.25 points past the sides.
    // Each carries a sixth of the opacity; where all six overlap they add up to nearly the full
    // value, and they fade outwards.
    const double grow = 2.0 + i * 2.5;
    fillRounded(painter, rect.adjusted(-grow / 2, dy / 2, grow / 2, dy / 2 + grow / 2),
                radius + grow / 2, QColor::fromRgbF(0, 0, 0, float(opacity / 6)));
  }
}

} // namespace

// Tries the full size first and steps down by half a point until the text fits or the next step
// would pass the floor. With size 13.5 and minScale 0.82 the floor is 11.07, so 11.5 is the last
// size tried. A minScale of 1 allows no step and only reports whether the text fits.
FittedText fittedSize(const QString& text, double size, QFont::Weight weight, double width,
                      int maxLines, double minScale) {
  const auto fits = [&](double at) {
    const QFontMetricsF metrics(interfaceFont(at, weight));
    if (maxLines <= 1) return metrics.horizontalAdvance(text) <= width;
    // The tall box lets the text wrap as far as it needs. The width is still checked because one
    // long word can stick out past the wrap width; the extra 0.5 in height absorbs rounding in the
    // metrics.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, width, 100000), Qt::TextWordWrap, text);
    return box.width() <= width && box.height() <= metrics.lineSpacing() * maxLines + 0.5;
  };
  double at = size;
  // The 1e-9 keeps a floor that falls exactly on a step reachable despite floating-point error,
  // such as 10.0 for 12.5 * 0.8.
  while (at - 0.5 >= size * minScale - 1e-9 && !fits(at))
    at -= 0.5;
  // Measured again because the loop can end at the floor as well as on a fit.
  return {at, fits(at)};
}

// Repeats the card geometry of paintWelcome: three cards 10 apart, with 12 + 28 + 12 taken by the
// icon column and 12 on the right. Both places must change together. A content width of 774 gives
// cards of 251.3 and a text column of 187.3. Title and detail shrink independently, and fits holds
// only if both fit.
WelcomeValueCardFit fitWelcomeValueCard(const QString& title, const QString& detail,
                                        double contentWidth) {
  const double cardWidth = (contentWidth - 2 * 10) / 3;
  const double textWidth = cardWidth - 12 - 28 - 12 - 12;
  const FittedText t = fittedSize(title, 13.5, QFont::DemiBold, textWidth, 1, 0.82);
  const FittedText d = fittedSize(detail, 12.5, QFont::Normal, textWidth, 2, 0.8);
  return {textWidth, t.size, d.size, t.fits && d.fits};
}

namespace {

// Text wrapped into `width` from `top`; returns its height. `maxLines` 0: as many as needed.
double drawWrapped(QPainter& painter, const QString& text, const QFont& font, const QColor& colour,
                   double left, double top, double width, int maxLines = 0,
                   Qt::Alignment align = Qt::AlignLeft) {
  const QFontMetricsF metrics(font);
  QRectF box =
      metrics.boundingRect(QRectF(left, top, width, 10000), int(align) | Qt::TextWordWrap, text);
  // A longer text is cut at the line limit by the clip below, without an ellipsis. The limited
  // height is also what is returned, so a caller stacking items underneath advances by what is
  // visible.
  if (maxLines > 0) box.setHeight(std::min(box.height(), metrics.lineSpacing() * maxLines));
  // Save and restore give the caller back its own clip, font and pen.
  painter.save();
  painter.setFont(font);
  painter.setPen(colour);
  painter.setClipRect(QRectF(left, top, width, box.height() + 1));
  painter.drawText(QRectF(left, top, width, box.height() + 1), int(align) | Qt::TextWordWrap, text);
  painter.restore();
  return box.height();
}

// One line, shrunk down to `minScale` when it does not fit, then elided.
void drawLine(QPainter& painter, const QString& text, double size, QFont::Weight weight,
              const QColor& colour, const QRectF& box, double minScale,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  // Eliding uses the shrunken font, so it shortens only text that is still too wide at the
  // smallest size. The painter keeps this font and pen after the call.
  const QFont font =
      interfaceFont(fittedSize(text, size, weight, box.width(), 1, minScale).size, weight);
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(box, align, SettingsPaint::elided(text, font, box.width()));
}

// A card background over its shadow: a vertical gradient from the palette's card fill to white,
// whose alpha depends on the scheme. The outline comes last so that the fill does not cover it.
void surface(QPainter& painter, const QRectF& rect, const FirstLaunchOnboardingPalette& p,
             double bottomAlphaDark, double bottomAlphaLight, double shadowScale, double dy) {
  shadow(painter, rect, 8, p.cardShadowOpacity * shadowScale, dy);
  QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
  fill.setColorAt(0, p.cardFill);
  fill.setColorAt(1, white(p.prefersDarkSurfaces ? bottomAlphaDark : bottomAlphaLight));
  QPainterPath path;
  path.addRoundedRect(rect, 8, 8);
  painter.fillPath(path, fill);
  strokeRounded(painter, rect, 8, p.cardStroke);
}

void iconSquare(QPainter& painter, const QRectF& square, double radius, double symbolSize,
                const char* symbol, const FirstLaunchOnboardingPalette& p) {
  fillRounded(painter, square, radius, p.iconFill);
  QRectF image(0, 0, symbolSize, symbolSize);
  image.moveCenter(square.center());
  drawSymbol(painter, QString::fromLatin1(symbol), image, SettingsStyle::accentColor());
}

// The QuickPaste panel as the guide pictures it: its bar with the search field over a row of
// cards, in the panel's own glass colours.
void paintPanelPicture(QPainter& painter, const QRectF& box, bool dark) {
  const QColor glass = dark ? QColor(28, 30, 36) : QColor(241, 247, 255);
  const QColor card = dark ? QColor(44, 47, 56) : QColor(255, 255, 255);
  const QColor line = dark ? white(0.12) : QColor::fromRgbF(0, 0, 0, 0.08f);
  fillRounded(painter, box, 12, glass);
  // Nearly all measures follow from the box, so the picture scales with it. A box of 774 × 124.5
  // gives a pad of 12.4, a search field 19.9 high, and six cards 118.6 wide and 69.7 high,
  // starting 42.3 below the top.
  const double pad = box.height() * 0.1;
  const QRectF search(box.left() + pad, box.top() + pad, box.width() * 0.34, box.height() * 0.16);
  fillRounded(painter, search, search.height() / 2, dark ? white(0.08) : QColor(255, 255, 255));
  drawSymbol(painter, QStringLiteral("magnifyingglass"),
             QRectF(search.left() + 6, search.top() + 3, search.height() - 6, search.height() - 6),
             dark ? white(0.5) : QColor(120, 124, 134));
  const QColor accents[] = {QColor(71, 110, 248), QColor(52, 199, 89), QColor(255, 149, 0),
                            QColor(175, 82, 222), QColor(255, 59, 48), QColor(90, 200, 250)};
  const double top = search.bottom() + pad * 0.8;
  const double height = box.bottom() - pad - top;
  // Must not exceed the number of accents, which the loop indexes.
  const int count = 6;
  const double gap = pad * 0.6;
  const double width = (box.width() - 2 * pad - (count - 1) * gap) / count;
  for (int i = 0; i < count; ++i) {
    const QRectF c(box.left() + pad + i * (width + gap), top, width, height);
    fillRounded(painter, c, 6, card);
    strokeRounded(painter, c, 6, line);
    // A coloured strip covers the top fifth of the card. The three bars below it narrow from 80 to
    // 60 to 40 percent of the card's width and keep a height of at least 2, so they stay visible
    // in a small picture.
    fillRounded(painter, QRectF(c.left(), c.top(), c.width(), height * 0.2), 6, accents[i]);
    for (int l = 0; l < 3; ++l)
      fillRounded(painter,
                  QRectF(c.left() + 6, c.top() + height * (0.34 + 0.17 * l),
                         c.width() * (0.8 - 0.2 * l), std::max(2.0, height * 0.07)),
                  1.5, dark ? white(0.16) : QColor::fromRgbF(0, 0, 0, 0.1f));
  }
}

// Where the preferences open: the status menu with its "偏好设置" entry circled in red.
void paintPreferencesPicture(QPainter& painter, const QRectF& box, bool dark,
                             const OnboardingPaintContext& context) {
  const QColor bar = dark ? QColor(36, 38, 46) : QColor(232, 236, 244);
  const QColor menu = dark ? QColor(44, 47, 56) : QColor(255, 255, 255);
  const QColor text = dark ? white(0.86) : QColor(40, 42, 48);
  fillRounded(painter, box, 12, dark ? QColor(24, 26, 32) : QColor(246, 248, 252));
  const QRectF panel(box.left() + 20, box.top() + 14, box.width() - 40, 26);
  fillRounded(painter, panel, 6, bar);
  const QRectF tray(panel.right() - 120, panel.top() + 4, 18, 18);
  drawSymbol(painter, QStringLiteral("StatusBarIcon"), tray, SettingsStyle::accentColor());
  // The popup hangs below the tray symbol, from 150 left of the symbol's left edge to 70 right of
  // it, and ends 16 above the bottom of the box.
  const QRectF popup(tray.left() - 150, panel.bottom() + 6, 220,
                     box.bottom() - panel.bottom() - 22);
  fillRounded(painter, popup, 8, menu);
  strokeRounded(painter, popup, 8, dark ? white(0.1) : QColor::fromRgbF(0, 0, 0, 0.1f));
  // The real menu's entries, in its order, with its separator before the last one.
  const QStringList entries = OnboardingPages::trayMenuEntries();
  const int count = int(entries.size());
  const double gap = 8;
  // Rows are at most 30 high and shrink when the popup is short. The 12 is the padding above and
  // below, and gap reserves room for a single separator; a second one in the table would push the
  // last rows down by another 8. A box 317.5 high gives a popup of 255.5, enough for seven rows of
  // 30.
  const double row = std::min(30.0, (popup.height() - 12 - gap) / count);
  for (int i = 0; i < count; ++i) {
    const bool afterSeparator = i > 0 && kStatusMenuEntries[size_t(i)].separatorBefore;
    double top = popup.top() + 6 + i * row;
    // Adds the gap of each separator at or before this entry, so the entries after a separator
    // stay shifted too. Entry 0 is left out: a separator before it is neither drawn nor given
    // room.
    for (int j = 1; j <= i; ++j)
      if (kStatusMenuEntries[size_t(j)].separatorBefore) top += gap;
    if (afterSeparator) {
      painter.setPen(QPen(dark ? white(0.12) : QColor::fromRgbF(0, 0, 0, 0.1f), 1));
      painter.drawLine(QPointF(popup.left() + 10, top - gap / 2),
                       QPointF(popup.right() - 10, top - gap / 2));
    }
    const QRectF r(popup.left() + 14, top, popup.width() - 28, row);
    painter.setFont(interfaceFont(13));
    painter.setPen(text);
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                     context.text(kStatusMenuEntries[size_t(i)].title));
    if (i == kStatusMenuPreferencesIndex) {
      painter.save();
      painter.setPen(QPen(QColor(255, 59, 48), 2.5));
      painter.setBrush(Qt::NoBrush);
      // The ring starts 10 left of the row and ends at 65 percent of its width, because the title
      // is left-aligned and need not fill the row. For a row 192 wide it spans -10 to 124.8. It
      // follows the index, so a reordered menu keeps the right entry circled as long as the index
      // is updated.
      painter.drawEllipse(r.adjusted(-10, -3, -r.width() * 0.35, 3));
      painter.restore();
    }
  }
}

void paintDonePicture(QPainter& painter, const QRectF& box) {
  const QColor accent = SettingsStyle::accentColor();
  // The circle takes 62 percent of the shorter side. The 208 × 151 box of the last page gives a
  // circle of 93.6, a halo 14 wider all round and a checkmark inset by 18.
  const double side = std::min(box.width(), box.height());
  QRectF circle(0, 0, side * 0.62, side * 0.62);
  circle.moveCenter(box.center());
  painter.setPen(Qt::NoPen);
  painter.setBrush(SettingsStyle::withOpacity(accent, 0.14));
  painter.drawEllipse(circle.adjusted(-14, -14, 14, 14));
  painter.setBrush(accent);
  painter.drawEllipse(circle);
  drawSymbol(painter, QStringLiteral("checkmark"), circle.adjusted(18, 18, -18, -18), Qt::white);
  const QColor dots[] = {QColor(255, 149, 0), QColor(52, 199, 89), QColor(255, 59, 48),
                         QColor(175, 82, 222)};
  const QPointF at[] = {{-0.42, -0.3}, {0.44, -0.22}, {-0.36, 0.34}, {0.4, 0.36}};
  for (int i = 0; i < 4; ++i) {
    painter.setBrush(dots[i]);
    // The offsets are fractions of the box, measured from its centre: (-0.42, -0.3) in a 208 × 151
    // box lies 87.4 to the left and 45.3 above.
    const QPointF c = box.center() + QPointF(at[i].x() * box.width(), at[i].y() * box.height());
    painter.drawEllipse(c, 5, 5);
  }
}

void paintWelcome(QPainter& painter, const QRectF& area, const OnboardingPaintContext& c) {
  const FirstLaunchOnboardingPalette& p = c.palette;
  const WelcomeMetrics m = welcomeMetrics(area.size());
  const double left = area.left() + m.sideInset;
  double y = area.top() + m.topInset;
  drawLine(painter, c.text("欢迎使用Olvu"), 42, QFont::DemiBold, p.primaryText,
           QRectF(left, y, m.contentWidth, 56), 0.82);
  y += 56 + 9;
  // Advances by the height really used, at most two lines, so a text that needs just one lets
  // everything below move up.
  y += drawWrapped(painter,
                   c.text("Olvu 会把历史剪贴板、文件搜索和应用启动放进快捷粘贴窗口里，减少你在不同"
                          "工具之间来回切换。"),
                   interfaceFont(15), p.secondaryText, left, y, m.contentWidth, 2);
  y += 20;
  const QRectF preview(left, y, m.contentWidth, m.previewHeight);
  shadow(painter, preview, 12, p.cardShadowOpacity * 0.95, 12);
  fillRounded(painter, preview, 12,
              SettingsStyle::withOpacity(p.cardFill, p.prefersDarkSurfaces ? 0.22 : 0.3));
  // As wide as the ratio 1082:174 allows for this height, but no wider than the preview. For a
  // content width of 700 the height is clamped to 118, the ratio would ask for 733.8, and the
  // picture takes the full 700.
  QRectF picture(0, 0, std::min(preview.width(), preview.height() * 1082.0 / 174.0),
                 preview.height());
  picture.moveCenter(preview.center());
  paintPanelPicture(painter, picture, p.prefersDarkSurfaces);
  painter.setPen(QPen(p.cardStroke, 0.8));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(preview, 12, 12);
  y += m.previewHeight + 20;
  const QList<WelcomeValueRow>& rows = welcomeValueRows();
  const double width = (m.contentWidth - 2 * 10) / 3;
  // Reads three rows, matching the division by 3 above and in fitWelcomeValueCard, so
  // welcomeValueRows must hold at least that many.
  for (int i = 0; i < 3; ++i) {
    const QRectF card(left + i * (width + 10), y, width, 64);
    fillRounded(painter, card, 8, p.cardFill);
    strokeRounded(painter, card, 8, p.cardStroke);
    iconSquare(painter, QRectF(card.left() + 12, card.center().y() - 14, 28, 28), 7, 14,
               rows[i].symbol, p);
    const double tx = card.left() + 12 + 28 + 12;
    const QString title = c.text(rows[i].title);
    const QString detail = c.text(rows[i].detail);
    const WelcomeValueCardFit fit = fitWelcomeValueCard(title, detail, m.contentWidth);
    // The size is already fitted, so a minScale of 1.0 prevents a second shrinking; a title that
    // is still too wide is elided.
    drawLine(painter, title, fit.titleSize, QFont::DemiBold, p.primaryText,
             QRectF(tx, card.top() + 9, fit.textWidth, 19), 1.0);
    drawWrapped(painter, detail, interfaceFont(fit.detailSize), p.tertiaryText, tx,
                card.top() + 9 + 19 + 2, fit.textWidth, 2);
  }
}

void paintShortcuts(QPainter& painter, const QRectF& area, const OnboardingPaintContext& c) {
  const FirstLaunchOnboardingPalette& p = c.palette;
  const QList<ShortcutTile>& tiles = shortcutTiles();
  // The gaps come off before the split: two tiles in an area 774 wide get (774 - 16) / 2 = 379
  // each, which leaves 343 between the 18-point margins.
  const double width = (area.width() - 16 * (tiles.size() - 1)) / tiles.size();
  for (int i = 0; i < tiles.size(); ++i) {
    const double left = area.left() + i * (width + 16);
    const double inner = width - 36;
    const QFont detailFont = interfaceFont(13.5);
    const QString detail = c.text(tiles[i].detail);
    // Measured with the font and width used to draw it below, so the tile has room for the whole
    // text. The fixed parts add up to 128, so a tile grows past 154 once its detail is taller than
    // 26. Each tile gets its own height.
    const double detailHeight =
        QFontMetricsF(detailFont)
            .boundingRect(QRectF(0, 0, inner, 10000), Qt::TextWordWrap, detail)
            .height();
    const double height = std::max(154.0, 18 + 48 + 16 + 22 + 6 + detailHeight + 18);
    const QRectF tile(left, area.top(), width, height);
    surface(painter, tile, p, 0.02, 0.56, 0.7, 10);
    double x = tile.left() + 18;
    for (const QString& cap : keycaps(QString::fromUtf8(tiles[i].keys))) {
      // A single character gets the larger font and the primary colour, a longer key name the
      // smaller font and the accent colour. A cap is at least 48 wide, which makes it square, and
      // caps run on in one row without wrapping.
      const bool letter = cap.size() == 1;
      const QFont font = interfaceFont(letter ? 22 : 15, QFont::DemiBold);
      const double capWidth = std::max(48.0, QFontMetricsF(font).horizontalAdvance(cap) + 24);
      const QRectF key(x, tile.top() + 18, capWidth, 48);
      fillRounded(painter, key, 8, white(p.prefersDarkSurfaces ? 0.06 : 0.82));
      strokeRounded(painter, key, 8, p.cardStroke);
      painter.setFont(font);
      painter.setPen(letter ? p.primaryText : SettingsStyle::accentColor());
      painter.drawText(key, Qt::AlignCenter, cap);
      x += capWidth + 8;
    }
    const double ty = tile.top() + 18 + 48 + 16;
    drawLine(painter, c.text(tiles[i].title), 16, QFont::DemiBold, p.primaryText,
             QRectF(tile.left() + 18, ty, inner, 22), 1.0);
    drawWrapped(painter, detail, detailFont, p.secondaryText, tile.left() + 18, ty + 22 + 6, inner);
  }
}

void paintPreferences(QPainter& painter, const QRectF& area, const OnboardingPaintContext& c) {
  const FirstLaunchOnboardingPalette& p = c.palette;
  double y = area.top();
  y += drawWrapped(
      painter, c.text("你可在下图红圈位置进入到偏好设置中，对 Olvu 进行更详细的外观及功能设定。"),
      interfaceFont(17, QFont::DemiBold), p.primaryText, area.left(), y,
      std::min(680.0, area.width()));
  y += 20;
  const double width = std::min(756.0, area.width());
  // The picture takes the height left under the text, up to 0.42 of its width: 756 wide gives at
  // most 317.5.
  const double height = std::min(area.bottom() - y, width * 0.42);
  QRectF image(0, y, width, height);
  image.moveLeft(area.center().x() - width / 2);
  shadow(painter, image, 12, p.cardShadowOpacity * 0.9, 12);
  fillRounded(painter, image, 12,
              SettingsStyle::withOpacity(p.cardFill, p.prefersDarkSurfaces ? 0.2 : 0.28));
  paintPreferencesPicture(painter, image, p.prefersDarkSurfaces, c);
  // Drawn after the picture, which fills this same rectangle and would cover the border.
  painter.setPen(QPen(p.cardStroke, 0.8));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(image, 12, 12);
}

void paintPrivacy(QPainter& painter, const QRectF& area, const OnboardingPaintContext& c) {
  const FirstLaunchOnboardingPalette& p = c.palette;
  struct Row {
    const char* symbol;
    const char* title;
    const char* detail;
  };
  const Row rows[] = {
      {"internaldrive", "本地优先", "历史剪贴板、截图、文件索引和应用设置默认保存在这台 Mac 上。"},
      {"wifi.slash", "不会自动上传", "没有你的主动设置，Olvu 不会把内容同步到 iCloud。"},
      {"eye.slash", "隐私数据保护",
       "对于敏感信息自动遮罩，并可取消涉密应用(如1password)的剪贴板记录功能。"},
      {"lock.shield", "Olvu锁定保护", "随时按下⇧⌘L可锁定Olvu。"},
  };
  const double textLeft = 14 + 30 + 14;
  const double textWidth = area.width() - textLeft - 14;
  QList<double> heights;
  for (const Row& row : rows) {
    // The row heights are needed before anything is drawn, because the card behind the rows is
    // painted first and must span them. The fixed parts add up to 52, so a row stays at 90 until
    // its detail is taller than 38.
    const double detail =
        QFontMetricsF(interfaceFont(13.5))
            .boundingRect(QRectF(0, 0, textWidth, 10000), Qt::TextWordWrap, c.text(row.detail))
            .height();
    heights << std::max(90.0, 13 + 22 + 4 + detail + 13);
  }
  // One point for each separator line the loop below adds between the four rows; with all rows at
  // the minimum the total is 3 + 4 * 90 = 363. A new row changes this 3 and the loop's bound.
  double total = 3;
  for (double h : heights)
    total += h;
  const QRectF card(area.left(), area.top() + 1, area.width(), std::min(total, area.height() - 2));
  surface(painter, card, p, 0.025, 0.54, 0.72, 12);
  painter.save();
  painter.setClipRect(card);
  double y = card.top();
  for (int i = 0; i < 4; ++i) {
    // Lines go between rows, so the first row has none. Each moves y down by the point already
    // counted in total.
    if (i > 0) {
      painter.fillRect(QRectF(card.left() + 62, y, card.width() - 62, 1), p.cardStroke);
      y += 1;
    }
    iconSquare(painter, QRectF(card.left() + 14, y + 13, 30, 30), 7, 17, rows[i].symbol, p);
    drawLine(painter, c.text(rows[i].title), 15.5, QFont::DemiBold, p.primaryText,
             QRectF(card.left() + textLeft, y + 13, textWidth, 22), 1.0);
    drawWrapped(painter, c.text(rows[i].detail), interfaceFont(13.5), p.secondaryText,
                card.left() + textLeft, y + 13 + 22 + 4, textWidth);
    y += heights[i];
  }
  painter.restore();
}

void paintDone(QPainter& painter, const QRectF& area, const OnboardingPaintContext& c) {
  const FirstLaunchOnboardingPalette& p = c.palette;
  // Top margin, picture, gap, title, gap, 48 reserved for the body text, and bottom margin: 333 in
  // all, which exceeds the minimum of 320. The body text is not measured here, so a longer one
  // needs a larger reserve.
  const double height = std::max(320.0, 30.0 + 151 + 22 + 42 + 10 + 48 + 30);
  QRectF card(area.left(), 0, area.width(), std::min(height, area.height()));
  card.moveTop(area.center().y() - card.height() / 2);
  surface(painter, card, p, 0.025, 0.54, 0.72, 12);
  double y = card.top() + 30;
  QRectF hero(0, y, 208, 151);
  hero.moveLeft(card.center().x() - 104);
  paintDonePicture(painter, hero);
  y += 151 + 22;
  drawLine(painter, c.text("Olvu 已准备就绪"), 32, QFont::DemiBold, p.primaryText,
           QRectF(card.left() + 30, y, card.width() - 60, 42), 1.0, Qt::AlignCenter);
  y += 42 + 10;
  // The column is at most 460 wide and placed evenly about the card's centre, so centring each
  // line within it also centres it on the card.
  const double width = std::min(460.0, card.width() - 60);
  drawWrapped(painter,
              c.text("现在，点击屏幕下方的 完成 按钮，会自动打开Olvu的权限页，请对Olvu进行授权。"),
              interfaceFont(15), p.secondaryText, card.center().x() - width / 2, y, width, 0,
              Qt::AlignHCenter);
}

} // namespace

// Each title and detail is also the key handed to localize, so editing one changes what is looked
// up. The list is built once, on first use, and the returned reference stays valid afterwards.
const QList<WelcomeValueRow>& welcomeValueRows() {
  static const QList<WelcomeValueRow> rows{
      {"keyboard", "按 ⌘+⇧+V", "在任意位置呼出快捷粘贴窗口。"},
      {"tray.full", "在一个窗口里找到常用内容",
       "在快捷粘贴窗口中查找历史剪贴板数据、本机应用、本机文件"},
      {"lock.laptopcomputer", "数据默认留在本机", "Olvu 不会自动将任何内容上传至网络。"},
  };
  return rows;
}

// The first field is the stored glyph form that keycaps splits into caps, while the detail spells
// its shortcut with plus signs. That spelling must be one withDisplayedShortcuts knows, or it is
// shown as written.
const QList<ShortcutTile>& shortcutTiles() {
  static const QList<ShortcutTile> tiles{
      {"⌘⇧V", "呼出快捷粘贴窗口", "按 ⌘+⇧+V，可以在当前屏幕打开快捷粘贴窗口。"},
      {"⌃⌥C", "启动截图", "按 ⌥+C，启动区域截图并框选屏幕内容，截图会自动进入快捷粘贴窗口。"},
  };
  return tiles;
}

// Relies on the display text joining its keys with "+"; a text without one comes back as a single
// cap.
QStringList keycaps(const QString& glyphs) {
  return shortcutDisplayText(glyphs, KeyMappingContext::Global).split(QLatin1Char('+'));
}

// The titles are left untranslated. The preferences picture uses just the length of this list and
// localizes the titles from the table itself.
QStringList trayMenuEntries() {
  QStringList entries;
  for (const StatusMenuEntry& entry : kStatusMenuEntries)
    entries << QString::fromUtf8(entry.title);
  return entries;
}

// Replaces each run wherever it occurs and leaves other text unchanged. The left side is the
// spelling used in the guide's texts, the right side the stored form given to shortcutDisplayText.
// The two can differ: "⌥+C" is replaced by the display text of "⌃⌥C".
QString withDisplayedShortcuts(const QString& text) {
  static const std::pair<QString, QString> runs[] = {
      {QStringLiteral("⌘+⇧+V"), QStringLiteral("⌘⇧V")},
      {QStringLiteral("⌥+C"), QStringLiteral("⌃⌥C")},
      {QStringLiteral("⇧⌘L"), QStringLiteral("⌘⇧L")},
  };
  QString shown = text;
  for (const auto& [run, glyphs] : runs)
    shown.replace(run, shortcutDisplayText(glyphs, KeyMappingContext::Global));
  return shown;
}

// A size 900 wide gives side insets of 63, a content width of 774 and a preview height of 774 *
// 174 / 1082 = 124.5. Below a width of about 771 the side inset stays at its minimum of 54.
WelcomeMetrics welcomeMetrics(QSizeF size) {
  WelcomeMetrics m;
  m.sideInset = std::max(0.07 * size.width(), 54.0);
  m.contentWidth = std::min(size.width() - 2 * m.sideInset, 780.0);
  m.previewHeight = std::clamp(m.contentWidth * 174.0 / 1082.0, 118.0, 132.0);
  m.topInset = std::max(0.065 * size.height(), 32.0);
  return m;
}

// Starts at 0 and includes a line exactly at the extent: 580 gives 16 lines, the last at 570, and
// 900 gives 24, the last at 874. A negative extent gives none.
QList<double> gridLines(double extent) {
  QList<double> lines;
  for (double at = 0; at <= extent; at += 38)
    lines << at;
  return lines;
}

// The order matters: the base gradient runs corner to corner, the grid goes on top, and the
// highlight tints both.
void paintBackground(QPainter& painter, const QRectF& rect, const FirstLaunchOnboardingPalette& p) {
  QLinearGradient base(rect.topLeft(), rect.bottomRight());
  base.setColorAt(0, p.backgroundColors[0]);
  base.setColorAt(0.5, p.backgroundColors[1]);
  base.setColorAt(1, p.backgroundColors[2]);
  painter.fillRect(rect, base);
  QPainterPath grid;
  for (double x : gridLines(rect.width())) {
    grid.moveTo(rect.left() + x, rect.top());
    grid.lineTo(rect.left() + x, rect.bottom());
  }
  for (double y : gridLines(rect.height())) {
    grid.moveTo(rect.left(), rect.top() + y);
    grid.lineTo(rect.right(), rect.top() + y);
  }
  painter.save();
  // Without antialiasing the thin grid lines stay crisp instead of being smeared over neighbouring
  // pixels.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.strokePath(grid, QPen(p.gridLineColor, 1));
  painter.restore();
  // The gradient ends at the centre, but a QGradient pads by default, so its last colour also
  // covers the rest of the window.
  QLinearGradient highlight(rect.topLeft(), rect.center());
  highlight.setColorAt(0, p.backgroundHighlightColors[0]);
  highlight.setColorAt(0.5, p.backgroundHighlightColors[1]);
  highlight.setColorAt(1, p.backgroundHighlightColors[2]);
  painter.fillRect(rect, highlight);
}

// Turns antialiasing on for the rounded shapes and hands the painter back as it came. The switch
// has no default, so a new step paints nothing until it gets its own case.
void paintPage(QPainter& painter, FirstLaunchOnboardingStep step, const QRectF& content,
               const OnboardingPaintContext& context) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  switch (step) {
  case FirstLaunchOnboardingStep::Welcome:
    paintWelcome(painter, content, context);
    break;
  case FirstLaunchOnboardingStep::Shortcuts:
    paintShortcuts(painter, content, context);
    break;
  case FirstLaunchOnboardingStep::Preferences:
    paintPreferences(painter, content, context);
    break;
  case FirstLaunchOnboardingStep::Privacy:
    paintPrivacy(painter, content, context);
    break;
  case FirstLaunchOnboardingStep::Done:
    paintDone(painter, content, context);
    break;
  }
  painter.restore();
}

} // namespace OnboardingPages
} // namespace olvu
