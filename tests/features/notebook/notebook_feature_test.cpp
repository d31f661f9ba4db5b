/*
 * Exercises the notebook feature from outside: showing, hiding, minimising and closing its window,
 * and handing it text while showing. The feature reports two separate things, whether the window
 * counts as open and whether the panel is on screen, and the tests compare both after each
 * sequence. The text and focus count are read through the controller that the feature owns.
 */
#include "features/notebook/notebook_feature.h"

#include "features/notebook/calculator_window_panel.h"
#include "foundation/manual_clock.h"
#include "foundation/preferences.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// The text is stored before the feature is built so that it is there to load. The feature is
// declared last and therefore destroyed first, ahead of the preferences and clock it was given.
struct Notebook {
  explicit Notebook(const QString& text) : defaults(Preferences::makePrivate()) {
    defaults->set(CalculatorWindowState::kTextKey, text);
    feature = std::make_unique<NotebookFeature>(*defaults, clock, nullptr, nullptr);
  }
  NotebookFeature& notebook() { return *feature; }
  CalculatorPanelController& controller() { return feature->calculatorPanelController(); }
  std::unique_ptr<Preferences> defaults;
  ManualClock clock;
  std::unique_ptr<NotebookFeature> feature;
};

TEST(NotebookFeatureTest, TheOpenFlagFollowsShowsHidesAndWindowManagerCloses) {
  struct Case {
    const char* what;
    std::function<void(Notebook&)> after;
    bool open;
    bool onScreen;
  };
  // Each action runs after one show. Only minimising separates the two flags; hiding and closing
  // the panel directly must clear both, and hiding twice must equal hiding once.
  const Case cases[] = {
      {"shown", [](Notebook&) {}, true, true},
      {"hidden", [](Notebook& n) { n.notebook().hideCalculatorWindow(); }, false, false},
      {"hidden twice",
       [](Notebook& n) {
         n.notebook().hideCalculatorWindow();
         n.notebook().hideCalculatorWindow();
       },
       false, false},
      {"closed by the window manager", [](Notebook& n) { n.controller().panel().close(); }, false,
       false},
      // Minimised is still open, but off screen: the hot key's toggle shows it again.
      {"minimised", [](Notebook& n) { n.controller().panel().showMinimized(); }, true, false},
      {"minimised then shown",
       [](Notebook& n) {
         n.controller().panel().showMinimized();
         n.notebook().showCalculatorWindow();
       },
       true, true},
      {"hidden then shown",
       [](Notebook& n) {
         n.notebook().hideCalculatorWindow();
         n.notebook().showCalculatorWindow();
       },
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Notebook n(QStringLiteral("1+1"));
    // Building the feature alone must not open the window.
    EXPECT_FALSE(n.notebook().isCalculatorWindowVisible());
    n.notebook().showCalculatorWindow();
    c.after(n);
    EXPECT_EQ(n.notebook().isCalculatorWindowVisible(), c.open);
    EXPECT_EQ(n.notebook().isCalculatorPanelVisible(), c.onScreen);
    // None of these sequences may touch the text, including those that show the window a second
    // time.
    EXPECT_EQ(n.controller().state().text(), QStringLiteral("1+1"));
  }
}

TEST(NotebookFeatureTest, ShowingAppendsOnlyANonEmptyText) {
  struct Case {
    bool alreadyOpen;
    std::optional<QString> appended;
    QString text;
    int focusRequests;
  };
  // No text and an empty text behave alike: nothing is appended and no focus is requested. "2*3"
  // lands on its own line after "1+1" with one focus request, whether or not the window was
  // already open.
  const Case cases[] = {
      {false, std::nullopt, "1+1", 0}, {false, QString(), "1+1", 0}, {false, "2*3", "1+1\n2*3", 1},
      {true, std::nullopt, "1+1", 0},  {true, "2*3", "1+1\n2*3", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alreadyOpen << " " << c.text.toStdString());
    Notebook n(QStringLiteral("1+1"));
    // This first show passes no text, so it adds nothing to the focus count checked below.
    if (c.alreadyOpen) n.notebook().showCalculatorWindow();
    n.notebook().showCalculatorWindow(c.appended);
    EXPECT_TRUE(n.notebook().isCalculatorPanelVisible());
    EXPECT_EQ(n.controller().state().text(), c.text);
    EXPECT_EQ(n.controller().state().focusRequestToken(), c.focusRequests);
  }
}

} // namespace
} // namespace olvu
