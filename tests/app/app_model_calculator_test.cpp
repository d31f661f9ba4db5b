#include "app_model_fixture.h"

#include "features/notebook/calculator_notebook_view.h"
#include "features/notebook/calculator_window_panel.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::AppModelHarness;

struct Notebook {
  explicit Notebook(const QString& text) {
    h.defaults->set(CalculatorWindowState::kTextKey, text);
    h.build();
  }
  AppModel& model() { return *h.model; }
  CalculatorPanelController& controller() { return h.model->calculatorPanelController(); }
  AppModelHarness h;
};

TEST(AppModelCalculatorTest, TheOpenFlagFollowsShowsHidesAndWindowManagerCloses) {
  struct Case {
    const char* what;
    std::function<void(Notebook&)> after;
    bool open;
    bool onScreen;
  };
  const Case cases[] = {
      {"shown", [](Notebook&) {}, true, true},
      {"hidden", [](Notebook& n) { n.model().hideCalculatorWindow(); }, false, false},
      {"hidden twice",
       [](Notebook& n) {
         n.model().hideCalculatorWindow();
         n.model().hideCalculatorWindow();
       },
       false, false},
      {"closed by the window manager", [](Notebook& n) { n.controller().panel().close(); }, false,
       false},
      // Minimised is still open, but off screen: the hot key's toggle shows it again.
      {"minimised", [](Notebook& n) { n.controller().panel().showMinimized(); }, true, false},
      {"minimised then shown",
       [](Notebook& n) {
         n.controller().panel().showMinimized();
         n.model().showCalculatorWindow();
       },
       true, true},
      {"hidden then shown",
       [](Notebook& n) {
         n.model().hideCalculatorWindow();
         n.model().showCalculatorWindow();
       },
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Notebook n(QStringLiteral("1+1"));
    EXPECT_FALSE(n.model().isCalculatorWindowVisible());
    n.model().showCalculatorWindow();
    c.after(n);
    EXPECT_EQ(n.model().isCalculatorWindowVisible(), c.open);
    EXPECT_EQ(n.model().isCalculatorPanelVisible(), c.onScreen);
    EXPECT_EQ(n.controller().state().text(), QStringLiteral("1+1"));
  }
}

TEST(AppModelCalculatorTest, ShowingAppendsOnlyANonEmptyText) {
  struct Case {
    bool alreadyOpen;
    std::optional<QString> appended;
    QString text;
    int focusRequests;
  };
  const Case cases[] = {
      {false, std::nullopt, "1+1", 0}, {false, QString(), "1+1", 0}, {false, "2*3", "1+1\n2*3", 1},
      {true, std::nullopt, "1+1", 0},  {true, "2*3", "1+1\n2*3", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alreadyOpen << " " << c.text.toStdString());
    Notebook n(QStringLiteral("1+1"));
    if (c.alreadyOpen) n.model().showCalculatorWindow();
    n.model().showCalculatorWindow(c.appended);
    EXPECT_TRUE(n.model().isCalculatorPanelVisible());
    EXPECT_EQ(n.controller().state().text(), c.text);
    EXPECT_EQ(n.controller().state().focusRequestToken(), c.focusRequests);
  }
}

TEST(AppModelCalculatorTest, TheNotebookDrawsInThePaletteOfTheSchemeInForce) {
  Notebook n{QString()};
  AppModel& model = n.model();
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

  const QuickPasteAppearancePalette dark = model.quickPasteAppearancePalette(ColorScheme::Dark);
  EXPECT_EQ(dark.colorScheme, ColorScheme::Dark);
  EXPECT_EQ(dark.panelOpacity, 40);
  EXPECT_EQ(dark.searchForegroundHex, QStringLiteral("DDDDDD"));
  EXPECT_EQ(model.quickPasteResolvedAppearanceColorScheme(ColorScheme::Dark), ColorScheme::Light);
  model.quickPasteColorMode.set(QuickPasteColorMode::System);
  EXPECT_EQ(model.quickPasteResolvedAppearanceColorScheme(ColorScheme::Dark), ColorScheme::Dark);
}

} // namespace
} // namespace olvu
