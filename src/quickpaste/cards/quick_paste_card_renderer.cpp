/*
 * Paints one card in a fixed space of 200 by 146 points, onto a given painter or into a new image
 * scaled by the device pixel ratio. Painting runs from back to front: clipped background, top bar,
 * content by kind, pill, then outlines and emoji badges with the clip off. Wrapped text goes
 * through one layout class that both draws lines and reports where mask glyphs stand. spoilerAreas
 * builds that layout again, so it needs the same presentation and inputs as paint for its boxes to
 * match the picture. Nothing is remembered between calls.
 */
#include "quickpaste/cards/quick_paste_card_renderer.h"

#include "foundation/app_localization.h"
#include "quickpaste/cards/quick_paste_card_presentation_policies.h"
#include "quickpaste/preview/sensitive_content_spoiler_text.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace olvu {

namespace {

using P = QuickPasteCardPresentation;

// The size is set in pixels, which makes one font unit one card unit: text grows with the
// painter's scale and not with the screen's DPI. 12.5 rounds to 13, and the floor of 1 is there
// because Qt refuses a pixel size of 0 or less.
QFont font(const QString& family, double pointSize, QFont::Weight weight = QFont::Normal) {
  QFont f(family);
  f.setPixelSize(std::max(1, int(std::lround(pointSize))));
  f.setWeight(weight);
  return f;
}

// Multiplies the alpha the colour already has: 0.5 with a factor of 0.84 becomes 0.42.
QColor withAlpha(QColor c, double alpha) {
  c.setAlphaF(float(c.alphaF() * alpha));
  return c;
}

QPainterPath roundedRect(const QRectF& r, double radius) {
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  return path;
}

// A rectangle whose bottom corners only are rounded.
QPainterPath bottomRounded(const QRectF& r, double radius) {
  QPainterPath path;
  // A radius larger than the box allows would make the edges double back. For a box 8 high, a
  // radius of 12 becomes 8.
  radius = std::min({radius, r.width() / 2, r.height()});
  path.moveTo(r.topLeft());
  path.lineTo(r.topRight());
  path.lineTo(r.right(), r.bottom() - radius);
  path.quadTo(r.bottomRight(), QPointF(r.right() - radius, r.bottom()));
  path.lineTo(r.left() + radius, r.bottom());
  path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - radius));
  path.closeSubpath();
  return path;
}

// Text laid out into a card's box, at most `maxLines`, a text cut short ending its last line
// with "…". Lines that would run under `avoid` (a badge drawn over the box) start past it.
// Drawing and the boxes of the mask glyphs come from the same lines, so particles fall
// exactly where a glyph stands.
class CardText {
public:
  CardText(const QString& text, const QFont& f, const QRectF& box, int maxLines,
           const QList<QTextLayout::FormatRange>& formats, Qt::Alignment align, const QRectF& avoid)
      : text_(text), laidText_(text), font_(f), box_(box), formats_(formats) {
    // Line breaks as separators the layout breaks at (one character each, so the formats
    // still line up).
    laidText_.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // The separators must be in place before this, because the layout works from the string it is
    // given here.
    layout_ = std::make_unique<QTextLayout>(laidText_, f);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(align);
    layout_->setTextOption(option);
    layout_->setFormats(formats);
    layout_->beginLayout();
    double y = 0;
    // The loop stops at maxLines, at the end of the text, or at the first line that no longer fits
    // the height.
    while (lines_.size() < maxLines) {
      QTextLine line = layout_->createLine();
      if (!line.isValid()) break;
      // Setting the width is what fills the line with text, so it must precede any use of the
      // line's height or length.
      line.setLineWidth(box.width());
      double indent = 0;
      // A line reaching down into the badge's rows starts after the badge.
      if (!avoid.isEmpty() &&
          QRectF(box.left(), box.top() + y, box.width(), line.height()).intersects(avoid)) {
        // With the box at 11 and a badge ending at 30, the indent is 30 + 3 - 11 = 22. The clamp
        // leaves at least 1 unit of width, so the line can still be laid out.
        indent = std::clamp(avoid.right() + kBadgeGap - box.left(), 0.0, box.width() - 1);
        line.setLineWidth(box.width() - indent);
      }
      // Checked after the width is final, since narrowing may change the line. The first line is
      // kept even when it is too tall, and draw clips it.
      if (y + line.height() > box.height() && !lines_.isEmpty()) break;
      line.setPosition(QPointF(indent, y));
      y += line.height() + 1;
      lines_ << line;
    }
    layout_->endLayout();
    // Positions in the laid-out text can be compared with the length of the original because the
    // line break replacement swaps one character for one.
    cut_ =
        !lines_.isEmpty() && lines_.last().textStart() + lines_.last().textLength() < text.size();
  }

  void draw(QPainter& painter, const QColor& color) const {
    painter.save();
    painter.setPen(color);
    // This replaces the painter's current clip instead of narrowing it; the restore below brings
    // the old one back.
    painter.setClipRect(box_);
    for (qsizetype i = 0; i < lines_.size(); ++i) {
      // The ellipsis is not part of the laid-out text, so the last line of a cut text needs a
      // layout of its own.
      if (isCutLine(i)) {
        drawCutLine(painter, lines_.at(i));
      } else {
        lines_.at(i).draw(&painter, box_.topLeft());
      }
    }
    painter.restore();
  }

  // The boxes of `glyph` as drawn (neighbours on a line joined), in the painter's
  // coordinates; a glyph cut off with the end of the text has none.
  QList<QRectF> glyphBoxes(QChar glyph) const {
    QList<QRectF> boxes;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
      const QTextLine& line = lines_.at(i);
      // A cut line loses characters to make room for the ellipsis; counting those would report
      // boxes where no glyph is drawn.
      const int shown = isCutLine(i) ? int(cutLineText(line).size()) : line.textLength();
      for (int at = line.textStart(); at < line.textStart() + shown; ++at) {
        if (laidText_.at(at) != glyph) continue;
        // In right-to-left text the next cursor position lies to the left, hence the minimum and
        // the absolute width. Both positions already include the line's indent, so the box origin
        // is the only offset added.
        const double x1 = line.cursorToX(at), x2 = line.cursorToX(at + 1);
        QRectF box(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height());
        // The same limit as the clip in draw, so no box reaches outside the visible text.
        box = box.translated(box_.topLeft()).intersected(box_);
        if (box.isEmpty()) continue;
        // Boxes from 11 to 19 and from 19 to 27 with the same top become one from 11 to 27.
        if (!boxes.isEmpty() && qFuzzyCompare(boxes.last().right(), box.left()) &&
            qFuzzyCompare(boxes.last().top(), box.top()))
          boxes.last().setRight(box.right());
        else
          boxes << box;
      }
    }
    return boxes;
  }

private:
  static constexpr double kBadgeGap = 3;

  bool isCutLine(qsizetype i) const { return cut_ && i == lines_.size() - 1; }

  // The cut line's own text (never the lines after it run into it), shortened until it fits
  // with "…" after it.
  QString cutLineText(const QTextLine& line) const {
    QString own = laidText_.mid(line.textStart(), line.textLength());
    // Trailing space and the line separator go first, so that the ellipsis follows the last
    // visible character.
    while (!own.isEmpty() && (own.back() == QChar::LineSeparator || own.back().isSpace()))
      own.chop(1);
    const QFontMetricsF metrics(font_);
    // Widths are measured in font_, so formats handed to this class should not change the font's
    // metrics. If nothing fits, the text ends up empty and the ellipsis stands alone.
    while (!own.isEmpty() && metrics.horizontalAdvance(own + kEllipsis) > line.width())
      own.chop(own.size() > 1 && own.back().isLowSurrogate() ? 2 : 1);
    return own;
  }

  // The last line of a text cut short, in the line's formats, on its baseline.
  void drawCutLine(QPainter& painter, const QTextLine& line) const {
    const QString own = cutLineText(line);
    QList<QTextLayout::FormatRange> shifted;
    const int start = line.textStart();
    for (const auto& range : formats_) {
      // Formats count from the start of the whole text and are moved to the start of this line. A
      // range from 10 to 30 on a line that starts at 25 and keeps 8 characters becomes start 0,
      // length 5.
      const int from = std::max(range.start, start);
      const int to = std::min(range.start + range.length, start + int(own.size()));
      if (from < to) shifted.append({from - start, to - from, range.format});
    }
    QTextLayout layout(own + kEllipsis, font_);
    layout.setFormats(shifted);
    layout.beginLayout();
    QTextLine only = layout.createLine();
    // The spare width keeps the ellipsis from wrapping to a second line, which would never be
    // created.
    only.setLineWidth(line.width() + QFontMetricsF(font_).maxWidth());
    only.setPosition(QPointF(0, 0));
    layout.endLayout();
    // The new line can have another ascent than the old one, so the difference is added to keep
    // the baseline where it was.
    layout.draw(&painter, QPointF(box_.left() + line.x(),
                                  box_.top() + line.y() + line.ascent() - only.ascent()));
  }

  static inline const QString kEllipsis = QStringLiteral("…");
  QString text_;
  QString laidText_;
  QFont font_;
  QRectF box_;
  QList<QTextLayout::FormatRange> formats_;
  // A QTextLine is just a handle into its layout, so the entries of lines_ are valid only as long
  // as this object keeps the layout alive.
  std::unique_ptr<QTextLayout> layout_;
  QList<QTextLine> lines_;
  bool cut_ = false;
};

// Lays text out into the box and draws it (see CardText).
void drawWrapped(QPainter& painter, const QString& text, const QFont& f, const QColor& color,
                 const QRectF& box, int maxLines,
                 const QList<QTextLayout::FormatRange>& formats = {},
                 Qt::Alignment align = Qt::AlignLeft, const QRectF& avoid = {}) {
  CardText(text, f, box, maxLines, formats, align, avoid).draw(painter, color);
}

// A radius of half the height gives a capsule. The painter is left without a pen, so callers set
// one before they draw text on the badge.
void drawBadge(QPainter& painter, const QRectF& rect, const QColor& fill) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
}

void drawEmoji(QPainter& painter, const QString& emoji, const QRectF& rect, double size,
               double opacity) {
  painter.save();
  painter.setOpacity(opacity);
  painter.setFont(font(QuickPasteCardRenderer::kEmojiFamily, size));
  painter.drawText(rect, Qt::AlignCenter, emoji);
  painter.restore();
}

void drawTopBar(QPainter& painter, const QuickPasteCardPresentation& p,
                const QuickPasteCardLoadedState& loaded) {
  const QColor badgeFill(2, 0, 16, int(0.1 * 255));
  if (p.indexBadgeText) {
    const QRectF rect(9, 9, 47, 19);
    drawBadge(painter, rect, badgeFill);
    painter.setPen(Qt::white);
    painter.setFont(font(QuickPasteCardRenderer::kBadgeFamily, 12));
    painter.drawText(rect.translated(0, 1), Qt::AlignCenter, *p.indexBadgeText);
  }
  // Family and size must match those in sourceBadgeRect, which sizes the badge around this label.
  const QFont labelFont = font(QuickPasteCardRenderer::kBadgeFamily, 11);
  const double labelWidth = QFontMetricsF(labelFont).horizontalAdvance(p.typeLabel);
  const QRectF badge = QuickPasteCardRenderer::sourceBadgeRect(p);
  drawBadge(painter, badge, QColor(2, 0, 16, int(0.1 * 255)));
  // The 12-unit icon is centred in the 19-unit badge: (19 - 12) / 2 = 3.5.
  const QRectF icon(badge.left() + 9, badge.top() + 3.5, 12, 12);
  if (!loaded.appIcon.isNull()) {
    painter.drawImage(icon, loaded.appIcon);
  } else {
    // The drawn fallback: a green page with a grey fold.
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRectF(icon.left(), icon.top(), 7.4, 12), QColor(0x23, 0xB0, 0x8D));
    painter.fillRect(QRectF(icon.left() + 7.4, icon.top() + 1, 4.6, 10.2),
                     QColor(0xE5, 0xE7, 0xE6));
    painter.fillRect(QRectF(icon.left() + 7.4, icon.top() + 3.7, 3.25, 5.3), Qt::white);
  }
  painter.setPen(Qt::white);
  painter.setFont(labelFont);
  painter.drawText(
      QRectF(icon.right() + 4, badge.top(), labelWidth + 1, badge.height()).translated(0, 1),
      Qt::AlignVCenter | Qt::AlignLeft, p.typeLabel);
}

} // namespace

QRectF QuickPasteCardRenderer::sourceBadgeRect(const QuickPasteCardPresentation& p) {
  const double labelWidth = QFontMetricsF(font(kBadgeFamily, 11)).horizontalAdvance(p.typeLabel);
  // Padding, icon, gap, label, padding. A label 30 wide gives 64, and the badge then runs from 127
  // to 191: the right edge stays put and longer labels grow to the left.
  const double width = 9 + 12 + 4 + labelWidth + 9;
  return {P::kCardWidth - 9 - width, 9, width, 19};
}

QRectF QuickPasteCardRenderer::favoriteBadgeRect() {
  // The top is 146 - 7 - 22 = 117, so the badge covers the rows 117 to 139. The text layout steers
  // round this same rectangle.
  return {8, P::kCardHeight - 7 - 22, 22, 22};
}

namespace {

QRectF textArea(const QuickPasteCardPresentation& p) {
  const double inset = p.contentHorizontalInset();
  // With the usual inset of 11 this is 178 wide and runs from 42 down to the card's lower edge at
  // 146.
  return {inset, P::kTopBarHeight + 8, P::kCardWidth - 2 * inset, 104};
}

// What the text lines keep clear of: the favourite star over the body's bottom-leading corner.
QRectF textAvoids(const QuickPasteCardPresentation& p) {
  // An empty rectangle tells CardText that there is nothing to keep clear of.
  return p.showsFavoriteBadge && !p.isImageCard ? QuickPasteCardRenderer::favoriteBadgeRect()
                                                : QRectF();
}

// The body of a plain text card: the mask glyphs are never drawn (whether a secret stands
// there or the text holds them itself); particles take their place while something is hidden.
CardText plainTextBody(const QuickPasteCardPresentation& p, const QuickPasteCardInputs& inputs) {
  QTextCharFormat hidden;
  // A transparent glyph still takes its width, so the lines break as if it were visible and its
  // box can be measured.
  hidden.setForeground(Qt::transparent);
  QList<QTextLayout::FormatRange> formats;
  const QString& text = p.displayText;
  for (int i = 0; i < text.size(); ++i) {
    if (text.at(i) != SensitiveContentSpoilerText::kMaskGlyph) continue;
    // Neighbouring glyphs share one range: mask glyphs at 2, 3 and 4 give start 2, length 3.
    if (!formats.isEmpty() && formats.last().start + formats.last().length == i)
      ++formats.last().length;
    else
      formats.append({i, 1, hidden});
  }
  return CardText(text, font(QuickPasteCardRenderer::kTextFamily, inputs.cardTextSize), textArea(p),
                  8, formats, Qt::AlignLeft, textAvoids(p));
}

} // namespace

QList<QRectF> QuickPasteCardRenderer::spoilerAreas(const QuickPasteCardPresentation& p,
                                                   const QuickPasteCardInputs& inputs) {
  // The other kinds do not draw through plainTextBody, so its boxes would not match them. A text
  // that merely contains the mask glyph, with nothing hidden, has no areas either.
  if (p.contentKind != QuickPasteCardContentKind::Text || !p.hasHiddenSensitiveContent) return {};
  return plainTextBody(p, inputs).glyphBoxes(SensitiveContentSpoilerText::kMaskGlyph);
}

namespace {

void drawContent(QPainter& painter, const QuickPasteCardPresentation& p,
                 const QuickPasteCardInputs& inputs, const QuickPasteCardLoadedState& loaded) {
  const QColor textColor(0x55, 0x55, 0x55);
  const QFont textFont = font(QuickPasteCardRenderer::kTextFamily, inputs.cardTextSize);
  if (p.contentKind == QuickPasteCardContentKind::Image) {
    const QRectF box(0, P::kTopBarHeight, P::kCardWidth, p.bodySurfaceHeight);
    painter.save();
    // Replaces the card-shaped clip until the restore below, so it is this path that keeps the
    // picture inside the rounded bottom corners.
    painter.setClipPath(bottomRounded(box, p.bodySurfaceCornerRadius));
    // Painted first, so it shows through transparent pixels and around a picture smaller than the
    // box.
    QuickPasteCardRenderer::paintCheckerboard(painter, box, 8, Qt::white, QColor(240, 241, 243));
    if (p.image && !p.image->isNull()) {
      // The size in points is what counts: a picture 400 pixels wide with a pixel ratio of 2 is
      // treated as 200 wide.
      const QSizeF shown = QuickPasteImageCardPresentation::displaySize(
          p.image->deviceIndependentSize(), box.size());
      const QRectF target(box.center().x() - shown.width() / 2,
                          box.center().y() - shown.height() / 2, shown.width(), shown.height());
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(target, *p.image);
    } else {
      painter.setPen(QColor(153, 153, 153));
      painter.setFont(textFont);
      painter.drawText(box, Qt::AlignCenter,
                       AppLocalization::currentString(QStringLiteral("图片加载中…")));
    }
    painter.restore();
    return;
  }
  const QRectF area = textArea(p);
  const QRectF avoid = textAvoids(p);
  switch (p.contentKind) {
  case QuickPasteCardContentKind::GenericFile: {
    const QRectF iconBox(area.center().x() - 29, area.top(), 58, 64);
    if (!loaded.fileIcon.isNull()) {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      // The icon is fitted into a square of 58 inside the box of 58 by 64; the 3 added below
      // centres that square vertically.
      const QSizeF s = QuickPasteImageCardPresentation::displaySize(
          loaded.fileIcon.deviceIndependentSize(), {58, 58});
      painter.drawImage(QRectF(iconBox.center().x() - s.width() / 2,
                               iconBox.top() + 3 + (58 - s.height()) / 2, s.width(), s.height()),
                        loaded.fileIcon);
    } else {
      QuickPasteCardRenderer::paintUnknownFileIcon(painter, iconBox);
    }
    // The name's box starts at 42 + 64 + 7 = 113 and so shares rows with the favourite badge at
    // 117 to 139, which is why the avoid rectangle is passed on.
    drawWrapped(painter, p.displayText,
                font(QuickPasteCardRenderer::kTextFamily, 13, QFont::Medium), textColor,
                QRectF(area.left(), iconBox.bottom() + 7, area.width(), 34), 2, {},
                Qt::AlignHCenter, avoid);
    return;
  }
  case QuickPasteCardContentKind::HighlightedCode: {
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(inputs.cardTextSize);
    // Whoever picks this kind must also have set highlightedCode, as it is read here without a
    // test. The formats are copied because the presentation is const, and they belong to the
    // highlighter's own text, which is drawn below in place of displayText.
    QList<QTextLayout::FormatRange> formats = p.highlightedCode->formats;
    for (auto& range : formats)
      range.format.setFont(mono); // the card's size, the highlighter's colours
    drawWrapped(painter, p.highlightedCode->text, mono, textColor, area, 8, formats, Qt::AlignLeft,
                avoid);
    return;
  }
  case QuickPasteCardContentKind::HexColor: {
    const double swatch = 14;
    const QFontMetricsF metrics(textFont);
    // The text may take at most 178 - 14 - 8 = 156, which leaves room for the gap and the swatch.
    // The extra 1 guards against a wrap caused by rounding.
    const double textWidth =
        std::min(area.width() - swatch - 8, metrics.horizontalAdvance(p.displayText) + 1);
    // Text, gap and swatch are centred as one group: a text width of 60 gives 100 - (60 + 8 + 14)
    // / 2 = 59.
    const double left = area.center().x() - (textWidth + 8 + swatch) / 2;
    // The text is painted in the colour it names. As with highlighted code, hexColor must be set
    // for this kind.
    drawWrapped(painter, p.displayText, textFont, *p.hexColor,
                QRectF(left, area.top(), textWidth, area.height()), 8, {}, Qt::AlignLeft, avoid);
    painter.setPen(QPen(QColor(0, 0, 0, int(0.16 * 255)), 0.6));
    painter.setBrush(*p.hexColor);
    // The swatch is centred on the height of the first text line, not on the whole area.
    painter.drawRoundedRect(QRectF(left + textWidth + 8,
                                   area.top() + 1 + (metrics.height() - swatch) / 2, swatch,
                                   swatch),
                            4, 4);
    return;
  }
  // Images have returned before the switch, so plain text is what arrives here.
  default:
    plainTextBody(p, inputs).draw(painter, textColor);
  }
}

void drawPill(QPainter& painter, const QuickPasteCardPresentation& p,
              const QuickPasteCardInputs& inputs) {
  if (!p.pillText) return;
  // One unit smaller than the card's text, but not below 10.
  const QFont f = font(QuickPasteCardRenderer::kTextFamily, std::max(inputs.cardTextSize - 1, 10),
                       QFont::Medium);
  const QFontMetricsF metrics(f);
  // The 18 is the pill's padding, 9 at either side. With an inset of 11 the text gets 200 - 22 -
  // 18 = 160; an image card has no inset and allows 182.
  const double maxWidth = P::kCardWidth - 2 * p.contentHorizontalInset() - 18;
  const double width = std::min(metrics.horizontalAdvance(*p.pillText), maxWidth) + 18;
  const double height = metrics.height() + 8;
  const QRectF pill(P::kCardWidth / 2 - width / 2, P::kCardHeight - 6 - height, width, height);
  drawBadge(painter, pill, QColor(0, 0, 0, int(0.42 * 255)));
  painter.setPen(Qt::white);
  painter.setFont(f);
  // Elided to the limit that also capped the width above, so a shortened text still fits its pill.
  painter.drawText(pill, Qt::AlignCenter,
                   metrics.elidedText(*p.pillText, Qt::ElideRight, maxWidth));
}

} // namespace

void QuickPasteCardRenderer::paintCheckerboard(QPainter& painter, const QRectF& rect,
                                               double cellSize, const QColor& base,
                                               const QColor& alternate) {
  // The base colour covers everything first, so the loop has to paint just the alternate cells.
  painter.fillRect(rect, base);
  // Written as a negation so that NaN is turned away along with 0 and negative sizes, before the
  // divisions below.
  if (!(cellSize > 0)) return;
  const int columns = int(std::ceil(rect.width() / cellSize));
  const int rows = int(std::ceil(rect.height() / cellSize));
  painter.save();
  // Rounding up lets the last row and column stick out of the rectangle, and this trims them.
  // Intersecting keeps the caller's clip, which for a card body has the rounded corners.
  painter.setClipRect(rect, Qt::IntersectClip);
  for (int i = 0; i < rows; ++i) {
    // Odd rows start one cell further right, which makes the pattern alternate.
    for (int j = (i % 2); j < columns; j += 2) {
      painter.fillRect(
          QRectF(rect.left() + j * cellSize, rect.top() + i * cellSize, cellSize, cellSize),
          alternate);
    }
  }
  painter.restore();
}

void QuickPasteCardRenderer::paintUnknownFileIcon(QPainter& painter, const QRectF& offered) {
  // Kept at 0.78 wide to 1 high, fitted into the offered space.
  double h = std::min(offered.height(), offered.width() / 0.78);
  double w = h * 0.78;
  // With 58 by 64 offered, the height is the limit: h is 64 and w is 49.92, centred in the width
  // left over.
  const QRectF r(offered.center().x() - w / 2, offered.center().y() - h / 2, w, h);
  const double radius = std::min({0.095 * std::min(w, h), 0.2 * w, 0.2 * h});
  // The size of the folded corner: on a page of 49.92 by 64 it is about 16.97 wide and 16.64 high.
  const double fw = std::min(0.48 * w, 0.34 * w), fh = std::min(0.42 * h, 0.26 * h);
  QPainterPath page;
  page.moveTo(r.left() + radius, r.top());
  page.lineTo(r.right() - fw, r.top());
  // This slanted edge cuts off the top right corner; the fold drawn later lies against it.
  page.lineTo(r.right(), r.top() + fh);
  page.lineTo(r.right(), r.bottom() - radius);
  page.quadTo(r.bottomRight(), QPointF(r.right() - radius, r.bottom()));
  page.lineTo(r.left() + radius, r.bottom());
  page.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - radius));
  page.lineTo(r.left(), r.top() + radius);
  page.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
  page.closeSubpath();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(r.topLeft(), r.bottomRight());
  fill.setColorAt(0, Qt::white);
  fill.setColorAt(1, QColor::fromRgbF(0.93f, 0.93f, 0.93f));
  painter.setPen(QPen(QColor(0, 0, 0, int(0.13 * 255)), 0.8));
  painter.setBrush(fill);
  painter.drawPath(page);
  const double x0 = r.right() - fw, y1 = r.top() + fh;
  // The rounding of the fold's inner corner is held to about a third of either side, so its curve
  // stays within the fold.
  const double c = std::min({0.34 * fh, 0.34 * fw, 0.95 * radius});
  // The triangle below the slanted edge. Closing the path runs back along that edge, so fold and
  // page meet without a gap.
  QPainterPath fold;
  fold.moveTo(x0, r.top());
  fold.lineTo(x0, y1 - c);
  fold.quadTo(QPointF(x0, y1), QPointF(x0 + c, y1));
  fold.lineTo(r.right(), y1);
  fold.closeSubpath();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgbF(0.88f, 0.88f, 0.88f));
  painter.drawPath(fold);
  QFont mark;
  mark.setPixelSize(std::max(1, int(0.54 * std::min(w, h))));
  painter.setFont(mark);
  painter.setPen(QColor::fromRgbF(0.66f, 0.66f, 0.66f));
  // Moved down by 0.12 of the height to sit lower on the page, away from the fold.
  painter.drawText(r.translated(0, 0.12 * h), Qt::AlignCenter, QStringLiteral("?"));
  painter.restore();
}

void QuickPasteCardRenderer::paint(QPainter& painter, const QuickPasteCardPresentation& p,
                                   const QuickPasteCardInputs& inputs,
                                   const QuickPasteCardLoadedState& loaded,
                                   const QuickPasteCardColors& colors) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QRectF card(0, 0, P::kCardWidth, P::kCardHeight);
  const QPainterPath shape = roundedRect(card, P::kCornerRadius);
  const bool selected = inputs.isSelected;
  const QColor topBar = selected ? withAlpha(colors.selectedAccent, p.isImageCard ? 1.0 : 0.84)
                                 : withAlpha(colors.topBar, 0.5);
  // Set before the fills, so that the square-cornered top bar is cut to the card's rounded
  // corners.
  painter.setClipPath(shape);
  // On a selected card that is not an image, the accent fills the whole shape and stays visible as
  // a frame where the body is inset. The bar is then painted over it again: two layers of 0.84
  // from an opaque accent cover about 0.97.
  painter.fillPath(shape, selected && !p.isImageCard ? topBar : QColor(Qt::white));
  painter.fillRect(QRectF(0, 0, P::kCardWidth, P::kTopBarHeight), topBar);
  const QRectF body(p.selectionInset, P::kTopBarHeight, P::kCardWidth - 2 * p.selectionInset,
                    p.bodySurfaceHeight);
  const QPainterPath bodyShape = bottomRounded(body, p.bodySurfaceCornerRadius);
  // Opaque white has to go down before the faint tint, or the accent underneath would show through
  // the body.
  painter.fillPath(bodyShape, Qt::white);
  if (selected && !p.isImageCard)
    painter.fillPath(bodyShape, withAlpha(colors.selectedAccent, 0.035));
  drawTopBar(painter, p, loaded);
  drawContent(painter, p, inputs, loaded);
  drawPill(painter, p, inputs);
  // The outlines and badges below need no clip, as they are placed inside the card. This also
  // switches off a clip set by the caller, until the restore at the end.
  painter.setClipping(false);
  // Hairline, then the selection outline, inside the edge.
  const QColor edge = QColor::fromRgbF(0.40f, 0.43f, 0.46f, 0.15f);
  painter.setPen(QPen(edge, 1));
  painter.setBrush(Qt::NoBrush);
  // A pen is centred on its path, so a 1-wide line inset by 0.5 covers exactly the outermost unit.
  // The radius shrinks by the same amount to stay concentric with the card's corner.
  painter.drawPath(roundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), P::kCornerRadius - 0.5));
  if (selected) {
    const double w = P::kSelectedOutlineWidth;
    painter.setPen(QPen(withAlpha(colors.selectedAccent, p.isImageCard ? 1.0 : 0.84), w));
    // With a width of 2, the path is inset by 1 and has a radius of 11, so the outline ends at the
    // card's edge.
    painter.drawPath(
        roundedRect(card.adjusted(w / 2, w / 2, -w / 2, -w / 2), P::kCornerRadius - w / 2));
  }
  // Drawn after the pill and the outlines, so the badges lie on top of them.
  if (p.showsFavoriteBadge) {
    drawEmoji(painter, QStringLiteral("⭐"), favoriteBadgeRect(), 12.5, 0.96);
  }
  if (p.showsPinnedBadge) {
    drawEmoji(painter, QStringLiteral("📌"), QRectF(P::kCardWidth / 2 - 11, 6, 22, 22), 16, 0.98);
  }
  painter.restore();
}

QImage QuickPasteCardRenderer::render(const QuickPasteCardPresentation& p,
                                      const QuickPasteCardInputs& inputs,
                                      const QuickPasteCardLoadedState& loaded,
                                      const QuickPasteCardColors& colors, qreal dpr) {
  // Rounded up so that no part of the card is lost: a ratio of 1.25 gives 250 by 183 pixels, from
  // 182.5.
  QImage image(QSize(int(std::ceil(P::kCardWidth * dpr)), int(std::ceil(P::kCardHeight * dpr))),
               QImage::Format_ARGB32_Premultiplied);
  // Must be set before the painter is created, so that paint can work in points at any ratio.
  image.setDevicePixelRatio(dpr);
  // A new QImage holds uninitialised pixels, and the area outside the rounded corners is not
  // painted later.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paint(painter, p, inputs, loaded, colors);
  return image;
}

} // namespace olvu
