/*
 * Checks that the notebook's view and panel follow the model's appearance settings. A small
 * wrapper builds the model with the notebook's text already stored, then the test changes settings
 * on the running model and reads the appearance straight after. Nothing is settled in between, so
 * a change has to arrive within the `set` call itself.
 */
#include "app_model_fixture.h"

#include "features/notebook/calculator_notebook_view.h"
#include "features/notebook/calculator_window_panel.h"
#include "features/notebook/notebook_feature.h"
#include "quickpaste/feature/quick_paste_appearance_colors.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::AppModelHarness;

// Stores the text before `build`, since the model reads its preferences while it is being built.
struct Notebook {
  explicit Notebook(const QString& text) {
    h.defaults->set(CalculatorWindowState::kTextKey, text);
    h.build();
  }
  AppModel& model() { return *h.model; }
  CalculatorPanelController& controller() {
    return h.model->feature<NotebookFeature>()->calculatorPanelController();
  }
  AppModelHarness h;
};

TEST(AppModelCalculatorTest, TheNotebookDrawsInThePaletteOfTheSchemeInForce) {
  Notebook n{QString()};
  AppModel& model = n.model();
  // The light and dark columns get different values, so a read from the wrong one shows up: 111111
  // against EEEEEE.
  model.quickPasteSearchForegroundColor.set(QStringLiteral("111111"));
  model.quickPasteDarkSearchForegroundColor.set(QStringLiteral("EEEEEE"));
  model.quickPasteDarkPanelOpacity.set(40);
  model.quickPasteDarkCardSelectedTopBarColor.set(QStringLiteral("FF0000"));

  model.quickPasteColorMode.set(QuickPasteColorMode::Dark);
  const CalculatorAppearance& shown = n.controller().view().appearance();
  EXPECT_EQ(shown.scheme, ColorScheme::Dark);
  EXPECT_EQ(shown.foregroundHex, QStringLiteral("EEEEEE"));
  EXPECT_EQ(shown.accentHex, QStringLiteral("FF0000"));
  EXPECT_EQ(shown.panelOpacity, 40);
  EXPECT_EQ(n.controller().panel().appearance(), shown);

  // A later change of a dark colour reaches the open window; light mode reads the light column.
  model.quickPasteDarkSearchForegroundColor.set(QStringLiteral("DDDDDD"));
  EXPECT_EQ(n.controller().view().appearance().foregroundHex, QStringLiteral("DDDDDD"));
  model.quickPasteColorMode.set(QuickPasteColorMode::Light);
  EXPECT_EQ(n.controller().view().appearance().scheme, ColorScheme::Light);
  EXPECT_EQ(n.controller().view().appearance().foregroundHex, QStringLiteral("111111"));

  // A palette asked for by scheme ignores the mode in force, which is light at this point.
  const QuickPasteAppearancePalette dark = model.appearance().palette(ColorScheme::Dark);
  EXPECT_EQ(dark.colorScheme, ColorScheme::Dark);
  EXPECT_EQ(dark.panelOpacity, 40);
  EXPECT_EQ(dark.searchForegroundHex, QStringLiteral("DDDDDD"));
  // The argument is the system's scheme: light mode overrides it, system mode passes it through.
  EXPECT_EQ(model.appearance().resolvedColorScheme(ColorScheme::Dark), ColorScheme::Light);
  model.quickPasteColorMode.set(QuickPasteColorMode::System);
  EXPECT_EQ(model.appearance().resolvedColorScheme(ColorScheme::Dark), ColorScheme::Dark);
}

} // namespace
} // namespace olvu
