/*
 * Checks the backgrounds in three ways: by the solid or glass form chosen from opacities and
 * context, by pixels painted onto transparent images, and by outlines built from corner radii.
 * Partial repaints are held to the exact pixels of a whole one.
 */
#include "ui/quick_paste_auxiliary_glass_background.h"
#include "ui/quick_paste_glass_panel_background.h"
#include "ui/quick_paste_preview_panel_corner_radii.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using Form = QuickPasteGlassPanelBackground::Form;

TEST(QuickPasteGlassPanelBackground, ChoosesSolidOrGlass) {
  struct Case {
    const char* label;
    double material, tint;
    GlassRenderContext context;
    Form form;
  };
  // The first flag says that a compositor is present, the second that transparency is to be
  // reduced.
  const GlassRenderContext composited{true, false};
  // Settings alone give the solid form only when both are high enough: 1.0 with 0.78 does, while
  // 0.77 or 0.998 falls back to glass. Reduced transparency or a missing compositor gives it even
  // at 0.5 and 0.2.
  const QList<Case> cases = {
      {"opaque settings", 1.0, 0.78, composited, Form::Solid},
      {"tint just below", 1.0, 0.77, composited, Form::Glass},
      {"material just below", 0.998, 0.78, composited, Form::Glass},
      {"no material", 0, 0, composited, Form::Glass},
      {"reduce transparency", 0.5, 0.2, {true, true}, Form::Solid},
      {"no compositor", 0.5, 0.2, {false, false}, Form::Solid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QuickPasteGlassPanelBackground background;
    background.materialOpacity = c.material;
    background.tintOpacity = c.tint;
    EXPECT_EQ(background.form(c.context), c.form);
  }
}

QImage paintedBackground(const QuickPasteGlassPanelBackground& background,
                         const GlassRenderContext& context) {
  QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
  // On a transparent start, the alpha read later comes from the background alone.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  background.paint(painter, QRectF(image.rect()), context);
  return image;
}

TEST(QuickPasteGlassPanelBackground, SolidFormIsOpaqueTintWithRoundedCorners) {
  QuickPasteGlassPanelBackground background;
  background.cornerRadius = 20;
  background.tintColor = QColor(20, 40, 200);
  background.materialOpacity = 0.5; // glass settings, but no compositor
  const QImage image = paintedBackground(background, {false, false});
  EXPECT_EQ(qAlpha(image.pixel(50, 30)), 255);
  // The expected blend is 0.94 * 200 + 0.06 * 255 = 203.3, within the tolerance of 4.
  EXPECT_NEAR(qBlue(image.pixel(50, 30)), 200, 4); // tint under a 6 % white veil
  EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);         // outside the rounded corner
}

TEST(QuickPasteGlassPanelBackground, TransparentSettingsShowOnlyTheVeil) {
  QuickPasteGlassPanelBackground background;
  background.surfaceOverlayColor = QColor(10, 10, 10);
  background.surfaceOverlayOpacity = 0.22;
  // An overlay of 0.22 gives an alpha of about 56. Material and tint keep their defaults, which
  // add nothing at the centre, as the zero below confirms.
  EXPECT_NEAR(qAlpha(paintedBackground(background, {true, false}).pixel(50, 30)), 0.22 * 255, 2);
  background.surfaceOverlayOpacity = 0;
  EXPECT_EQ(qAlpha(paintedBackground(background, {true, false}).pixel(50, 30)), 0);
}

TEST(QuickPasteGlassPanelBackground, APartialRepaintDrawsTheSamePixelsAsAWholeOne) {
  struct Case {
    const char* label;
    QRectF exposed;
    bool interior;
  };
  // A 200x80 panel at a fractional place, radius 16.
  const QRectF panel(3.5, 2.25, 200, 80);
  // The panel spans 3.5 to 203.5 across and 2.25 to 82.25 down. An interior area keeps off the rim
  // and the corner squares: the first strip is level with the top corners but lies between them,
  // the second starts below them. The last row ends at 202, only 1.5 from the right edge, and no
  // longer counts.
  const QList<Case> cases = {
      {"a prompt's strip in the top bar", QRectF(40, 10, 124, 20), true},
      {"a tall strip between the corners' rows", QRectF(8, 30, 30, 30), true},
      {"the whole panel", QRectF(0, 0, 210, 90), false},
      {"into a rounded corner", QRectF(4, 3, 20, 20), false},
      {"on the rim at the top", QRectF(60, 2, 40, 10), false},
      {"a pixel from the right edge", QRectF(150, 30, 52, 10), false},
  };
  for (const bool solid : {true, false}) {
    QuickPasteGlassPanelBackground background;
    background.cornerRadius = 16;
    background.tintColor = QColor(240, 240, 245, 200);
    background.strokeColor = QColor(0, 0, 0, 255);
    background.materialOpacity = 0.6;
    // With a translucent overlay, a layer left out or painted twice can change the pixels, which
    // an opaque one could hide.
    background.surfaceOverlayColor = QColor(30, 60, 90, 128);
    background.surfaceOverlayOpacity = 0.5;
    // At a material opacity of 0.6 the compositor flag alone switches between the two forms.
    const GlassRenderContext context{!solid, false};
    QImage whole(210, 90, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    {
      // The inner scope ends the painter before `whole` is copied from.
      QPainter painter(&whole);
      background.paint(painter, panel, context);
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (solid ? ", solid" : ", glass"));
      EXPECT_EQ(background.isInterior(panel, c.exposed), c.interior);
      QImage part(whole.size(), whole.format());
      part.fill(Qt::transparent);
      {
        QPainter painter(&part);
        // The clip leaves pixels outside the exposed area untouched, while the extra argument
        // tells `paint` which area is wanted.
        painter.setClipRect(c.exposed);
        background.paint(painter, panel, context, c.exposed);
      }
      // Rounding outwards takes in partly covered pixels, and the intersection keeps the copy
      // within the image.
      const QRect pixels = c.exposed.toAlignedRect() & whole.rect();
      EXPECT_EQ(part.copy(pixels), whole.copy(pixels));
    }
  }
}

TEST(QuickPasteAuxiliaryGlassBackground, TintFactorAndSolidThreshold) {
  QuickPasteAuxiliaryGlassBackground card;
  // The factor is the tint opacity held to 0 to 1, so -1 gives 0 and 3 gives 1.
  for (auto [tint, factor] : QList<std::pair<double, double>>{{0.5, 0.5}, {-1, 0}, {3, 1}}) {
    card.tintOpacity = tint;
    EXPECT_DOUBLE_EQ(card.tintFactor(), factor);
  }
  // The card turns solid at the same pair of values as the panel, but is asked without a render
  // context.
  card.materialOpacity = 1.0;
  card.tintOpacity = 0.78;
  EXPECT_TRUE(card.isSolid());
  card.tintOpacity = 0.77;
  EXPECT_FALSE(card.isSolid());
}

TEST(QuickPastePreviewPanelCornerRadii, ClampsSettingAndRadiiToTheRect) {
  // The setting is held to 0 to 40: 55 gives 40 and -3 gives 0.
  for (auto [setting, radius] : QList<std::pair<int, double>>{{55, 40}, {-3, 0}, {12, 12}})
    EXPECT_EQ(clampedPanelCornerRadius(setting), radius);
  // A radius larger than half the side is limited: the outline stays inside the rect and
  // reaches the middle of every edge.
  const QRectF rect(0, 0, 40, 20);
  const QPainterPath path = QuickPastePreviewPanelCornerRadii::uniform(30).path(rect);
  EXPECT_EQ(path.boundingRect(), rect);
  EXPECT_TRUE(path.contains(QPointF(20, 10)));
  EXPECT_FALSE(path.contains(QPointF(0.5, 0.5)));
  // With no radius the corner point that the curve left out above is inside again.
  const QPainterPath square = QuickPastePreviewPanelCornerRadii::uniform(0).path(rect);
  EXPECT_TRUE(square.contains(QPointF(0.5, 0.5)));
}

} // namespace
} // namespace olvu
