/*
 * Checks how a CalculatorAppearance turns palette texts and glass settings into colours and a
 * panel background, and how the calculator's window takes them over. The first two tests work on
 * plain values. The last one gives an appearance to a CalculatorPanelController before its content
 * is built and a changed one afterwards, so both the stored and the live path are covered.
 */
#include "features/notebook/calculator_appearance.h"
#include "features/notebook/calculator_panel_controller.h"
#include "features/notebook/calculator_window_panel.h"
#include "foundation/manual_clock.h"
#include "foundation/preferences.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(CalculatorAppearanceTest, PaletteTextsGiveColoursOrTheFallbacks) {
  struct Case {
    const char* accentHex;
    const char* foregroundHex;
    QColor accent;
    QColor primary;
  };
  const QColor blue(0x01, 0x80, 0xFF);
  const QColor ink(0x2F, 0x2A, 0x2F);
  // Six hex digits count with or without "#", in either case and with spaces around them. Five
  // digits, seven digits, other letters and an empty text give the fallback, which is blue for the
  // accent and ink for the text.
  const Case cases[] = {
      {"12AB34", "FFFFFF", QColor(0x12, 0xAB, 0x34), Qt::white},
      {"#12ab34", " ffffff ", QColor(0x12, 0xAB, 0x34), Qt::white},
      {"12AB3", "GGGGGG", blue, ink},
      {"", "1234567", blue, ink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accentHex);
    CalculatorAppearance appearance;
    appearance.accentHex = c.accentHex;
    appearance.foregroundHex = c.foregroundHex;
    EXPECT_EQ(appearance.accentColor(), c.accent);
    EXPECT_EQ(appearance.primaryTextColor(), c.primary);
  }
}

TEST(CalculatorAppearanceTest, SchemeAndOpacityShapeTheGlass) {
  CalculatorAppearance light;
  light.panelTintHex = QStringLiteral("F1F7FF");
  light.glass.composited = true;
  // The copy keeps composited set, so both appearances start from the same glass context and
  // differ in scheme, tint and opacity.
  CalculatorAppearance dark = light;
  dark.scheme = ColorScheme::Dark;
  dark.panelTintHex = QStringLiteral("nonsense");
  dark.panelOpacity = 50;

  EXPECT_EQ(light.borderColor(), QColor(Qt::white));
  EXPECT_NEAR(dark.borderColor().alphaF(), 0.76, 0.01);
  EXPECT_NE(light.resultColor(), dark.resultColor());

  // Opaque setting: the full tint and material, drawn solid even with a compositor.
  const auto opaque = light.background();
  EXPECT_EQ(opaque.tintColor, QColor(0xF1, 0xF7, 0xFF));
  EXPECT_NEAR(opaque.tintOpacity, 0.78, 1e-9);
  EXPECT_EQ(opaque.form(light.glass), QuickPasteGlassPanelBackground::Form::Solid);
  EXPECT_EQ(opaque.cornerRadius, 10);
  // Half transparent: glass with a compositor, solid without one; a bad tint is white.
  const auto glass = dark.background();
  EXPECT_EQ(glass.tintColor, QColor(Qt::white));
  // The setting of 50 halves the full tint: 0.78 * (1 - 50 / 100) = 0.39.
  EXPECT_NEAR(glass.tintOpacity, 0.39, 1e-9);
  EXPECT_EQ(glass.form(dark.glass), QuickPasteGlassPanelBackground::Form::Glass);
  EXPECT_EQ(glass.form(GlassRenderContext{.composited = false}),
            QuickPasteGlassPanelBackground::Form::Solid);
}

TEST(CalculatorAppearanceTest, TheWindowCutsItsCornersOnlyWithoutACompositor) {
  auto defaults = Preferences::makePrivate();
  ManualClock clock;
  CalculatorPanelController controller(*defaults, clock, nullptr);
  CalculatorAppearance appearance;
  appearance.glass.composited = false;
  appearance.foregroundHex = QStringLiteral("ABCDEF");
  controller.setAppearance(appearance);
  controller.view(); // the content, built at its first use, takes the appearance given before
  const QRegion mask = controller.panel().mask();
  // QWidget::mask() is empty when no mask is set, and an empty region contains no point, so
  // without this check the corner test below would pass on an unshaped window.
  ASSERT_FALSE(mask.isEmpty());
  EXPECT_FALSE(mask.contains(QPoint(0, 0)));
  EXPECT_TRUE(mask.contains(controller.panel().rect().center()));
  // The footer's captions take the palette's foreground (the total keeps its green).
  int inForeground = 0;
  // Each comparison adds 0 or 1, so the sum counts the labels in that colour. rgb() ignores alpha.
  for (QLabel* label : controller.panel().findChildren<QLabel*>())
    inForeground += label->palette().color(QPalette::WindowText).rgb() == QColor(0xABCDEF).rgb();
  EXPECT_EQ(inForeground, 3);

  // The content exists by now, so this second appearance has to take the earlier mask away again.
  appearance.glass.composited = true;
  controller.setAppearance(appearance);
  EXPECT_TRUE(controller.panel().mask().isEmpty());
}

} // namespace
} // namespace olvu
