/*
 * Draws cards into images and inspects the pixels, with no window involved. The tests build a
 * presentation by hand, render it, and compare regions of the image with the geometry that the
 * renderer reports for hidden text and for the favourite star. Drawing and geometry are separate
 * calls on the same presentation, so these tests are what ties the two together: an area reported
 * in the wrong place makes the pixel counts fail.
 */
#include "quickpaste/cards/quick_paste_card_renderer.h"

#include <QImage>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using P = QuickPasteCardPresentation;

P rendererTextCard(const QString& text) {
  P p;
  p.typeLabel = QStringLiteral("文本");
  // Gives the body all the height below the top bar, as on a card without inset.
  p.bodySurfaceHeight = P::kCardHeight - P::kTopBarHeight;
  p.contentKind = QuickPasteCardContentKind::Text;
  p.contentPreview = text;
  p.displayText = text;
  return p;
}

QImage renderAtOne(const P& p) {
  // At scale 1 a pixel of the image is one unit of the card, so the reported rectangles can be
  // used directly as pixel coordinates.
  return QuickPasteCardRenderer::render(p, {}, {}, {}, 1);
}

// Pixels that are the text colour (#555555) or near it.
int textColouredPixels(const QImage& image, const QRect& area) {
  int count = 0;
  // QRect's bottom and right are the last pixels inside it, hence the inclusive bounds.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - 0x55) < 12 && std::abs(c.green() - 0x55) < 12 &&
          std::abs(c.blue() - 0x55) < 12)
        ++count;
    }
  return count;
}

int pixelsThatDiffer(const QImage& a, const QImage& b, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++count;
  return count;
}

TEST(QuickPasteCardRenderer, MaskGlyphsAreNeverDrawnAndMarkWhereParticlesGo) {
  const QString masked = QStringLiteral("pw: ") + QString(8, QChar(0x2588)) + QStringLiteral(" ok");
  P p = rendererTextCard(masked);
  p.hasHiddenSensitiveContent = true;
  const QImage image = renderAtOne(p);
  const QList<QRectF> areas = QuickPasteCardRenderer::spoilerAreas(p, {});
  ASSERT_EQ(areas.size(), 1) << "eight neighbouring glyphs, one box";
  const QRectF box = areas.first();
  EXPECT_GT(box.left(), 11 + 10) << "after \"pw: \"";
  EXPECT_GE(box.top(), P::kTopBarHeight + 8);
  EXPECT_GT(box.width(), 40);
  // The rectangle is first rounded outwards to whole pixels, then shrunk a little, so that edges
  // of the neighbouring characters are not counted as a drawn glyph.
  EXPECT_EQ(textColouredPixels(image, box.toAlignedRect().adjusted(1, 2, -1, -2)), 0)
      << "no grey block where the secret stands";
  EXPECT_GT(
      textColouredPixels(image, QRect(11, int(box.top()), int(box.left()) - 11, int(box.height()))),
      0)
      << "the text before it reads as usual";

  // A glyph of the item's own text is not drawn either, but shows no particles while
  // nothing is hidden; other kinds of card have none.
  p.hasHiddenSensitiveContent = false;
  // Two rules are kept apart here: the glyphs stay undrawn whatever the flag says, while the areas
  // for particles depend on it.
  EXPECT_TRUE(QuickPasteCardRenderer::spoilerAreas(p, {}).isEmpty());
  EXPECT_EQ(textColouredPixels(renderAtOne(p), box.toAlignedRect().adjusted(1, 2, -1, -2)), 0);
  p.hasHiddenSensitiveContent = true;
  p.contentKind = QuickPasteCardContentKind::HexColor;
  EXPECT_TRUE(QuickPasteCardRenderer::spoilerAreas(p, {}).isEmpty());

  // Cut short after eight lines: glyphs past the end have no particles.
  P longText = rendererTextCard(QString(30, QLatin1Char('\n')) + QString(6, QChar(0x2588)));
  longText.hasHiddenSensitiveContent = true;
  EXPECT_TRUE(QuickPasteCardRenderer::spoilerAreas(longText, {}).isEmpty());
}

TEST(QuickPasteCardRenderer, TheFavouriteStarCoversNoText) {
  // One text is a single unbroken run that must wrap, the other has eight short lines of its own,
  // so both ways of reaching the star's rows are covered.
  const QStringList texts = {
      QStringLiteral(
          "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"
          "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"),
      QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight"),
  };
  const QRect star = QuickPasteCardRenderer::favoriteBadgeRect().toAlignedRect();
  P blank = rendererTextCard(QString());
  blank.showsFavoriteBadge = true;
  // An empty card with the same star serves as the baseline. Any pixel that differs from it must
  // come from the text, and inside the star's rectangle there may be none.
  const QImage starAlone = renderAtOne(blank);
  for (const QString& text : texts) {
    SCOPED_TRACE(text.left(10).toStdString());
    P p = rendererTextCard(text);
    p.showsFavoriteBadge = true;
    const QImage image = renderAtOne(p);
    EXPECT_EQ(pixelsThatDiffer(image, starAlone, star), 0) << "nothing of the text under the star";
    // The lines beside the star still show, after it.
    const QRect beside(star.right() + 1, star.top(), 60, star.height());
    // Guards against a hollow pass: if the text near the star were dropped altogether, the check
    // above would still hold, but this strip of 60 pixels would match the empty card.
    EXPECT_GT(pixelsThatDiffer(image, starAlone, beside), 0);
  }
}

} // namespace
} // namespace olvu
