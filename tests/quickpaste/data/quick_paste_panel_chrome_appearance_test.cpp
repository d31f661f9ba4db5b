/*
 * Checks how the colours of a panel are derived from a palette of hex strings and a colour scheme.
 * The tests start from one shared palette helper, change at most one field of it, and compare
 * parts of the appearance that manual() returns. The palette already carries a resolved scheme;
 * choosing that scheme from a colour mode and the system's own setting is checked separately.
 */
#include "quickpaste/data/quick_paste_panel_chrome_appearance.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

QuickPasteAppearancePalette palette(ColorScheme scheme) {
  QuickPasteAppearancePalette p;
  p.panelTintHex = QStringLiteral("343638");
  p.categoryActiveHex = QStringLiteral("FF8800");
  p.categoryForegroundHex = QStringLiteral("5E5E5E");
  p.categorySelectedForegroundHex = QStringLiteral("FFFFFF");
  p.searchForegroundHex = QStringLiteral("2F2A2F");
  p.toolbarIconHex = QStringLiteral("7C7B8A");
  p.toolbarIconBackgroundHex = QStringLiteral("EEEEEE");
  p.colorScheme = scheme;
  return p;
}

TEST(QuickPasteAppearance, ColourModeWinsOverTheSystemUnlessItFollowsIt) {
  using M = QuickPasteColorMode;
  using S = ColorScheme;
  struct Case {
    M mode;
    S system, resolved;
  } cases[] = {{M::Light, S::Dark, S::Light},
               {M::Dark, S::Light, S::Dark},
               {M::System, S::Dark, S::Dark},
               {M::System, S::Light, S::Light}};
  for (const Case& c : cases)
    EXPECT_EQ(quickPasteResolvedAppearanceColorScheme(c.mode, c.system), c.resolved);
}

TEST(QuickPasteAppearance, UnreadableAccentFallsBackEverywhereItIsUsed) {
  // None of these reads as six hex digits, "#12345" being one digit short, so each must give the
  // fallback 0180FF and not an invalid colour.
  for (const char* accentHex : {"", "GGGGGG", "#12345"}) {
    QuickPasteAppearancePalette p = palette(ColorScheme::Dark);
    p.categoryActiveHex = QString::fromLatin1(accentHex);
    const auto chrome = QuickPastePanelChromeAppearance::manual(p);
    const QColor accent(0x01, 0x80, 0xFF);
    EXPECT_EQ(chrome.accentColor, accent) << accentHex;
    QColor seventy = accent;
    // QColor compares its stored alpha exactly, so the expected fill goes through setAlphaF too;
    // an 8-bit alpha of 178 or 179 would not be equal.
    seventy.setAlphaF(0.7f);
    EXPECT_EQ(chrome.selectedCategoryFillTop, seventy);
    EXPECT_EQ(chrome.selectedCategoryFillBottom, seventy);
  }
  QuickPasteAppearancePalette spaced = palette(ColorScheme::Light);
  // Blanks around the text, a leading hash and lower-case digits are accepted: this reads as
  // FF8800.
  spaced.categoryActiveHex = QStringLiteral("  #ff8800 ");
  EXPECT_EQ(QuickPastePanelChromeAppearance::manual(spaced).accentColor, QColor(0xFF, 0x88, 0x00));
}

TEST(QuickPasteAppearance, DarkSchemeShadesOverlayAndToolbarFills) {
  const auto light = QuickPastePanelChromeAppearance::manual(palette(ColorScheme::Light));
  const auto dark = QuickPastePanelChromeAppearance::manual(palette(ColorScheme::Dark));
  EXPECT_EQ(light.panelSurfaceOverlayOpacity, 0.0);
  EXPECT_EQ(dark.panelSurfaceOverlayOpacity, 0.22);
  EXPECT_EQ(light.toolbarFillTop, QColor(0xEE, 0xEE, 0xEE));
  EXPECT_EQ(light.toolbarEmphasizedFillBottom, QColor(0xEE, 0xEE, 0xEE));
  QColor translucentWhite(Qt::white);
  translucentWhite.setAlphaF(0.1f);
  EXPECT_EQ(dark.toolbarFillTop, translucentWhite);
  EXPECT_FALSE(light.usesDarkPanelTheme);
  EXPECT_TRUE(dark.usesDarkPanelTheme);
  QuickPasteAppearancePalette noTint = palette(ColorScheme::Light);
  // Without a tint the panel turns white; the blue accent fallback does not apply here.
  noTint.panelTintHex.clear();
  EXPECT_EQ(QuickPastePanelChromeAppearance::manual(noTint).panelTintColor, QColor(Qt::white));
}

} // namespace
} // namespace olvu
