/*
 * Checks the notebook's top bar at three depths. Pure functions come first: the button list
 * computed from a set of inputs, the colours per scheme and enabled state, and the tooltip's
 * position. The last test builds a controller on private preferences, a hand-driven clock and a
 * fake window system, then clicks real buttons and reads the results back from the window state,
 * the controller and the fake. Its steps share one notebook, so each starts from the state the
 * previous one left behind.
 */
#include "features/notebook/calculator_notebook_view.h"
#include "features/notebook/calculator_panel_controller.h"
#include "features/notebook/calculator_top_bar.h"
#include "features/notebook/calculator_top_bar_buttons.h"
#include "features/notebook/calculator_top_bar_tooltip.h"
#include "foundation/app_localization.h"
#include "foundation/manual_clock.h"
#include "foundation/preferences.h"
#include "platform/fake/fake_panel_window_system.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using A = CalculatorTopBarAction;

// Each case sets only the input it cares about and leaves the other fields at their defaults. A
// null title or symbol means the case makes no claim about it, so the two 0.9 rows check only that
// both size buttons are enabled between the limits 0.8 and 1.6.
TEST(CalculatorTopBarButtons, EnabledStatesTitlesAndSymbolsFollowTheNotebook) {
  struct Case {
    const char* what;
    CalculatorTopBarInputs in;
    A action;
    bool enabled;
    const char* title;
    const char* symbol;
  };
  const Case cases[] = {
      {"smallest text", {.fontScale = 0.8}, A::SmallerText, false, "缩小文字", nullptr},
      {"0.9 after steps", {.fontScale = 0.8 + 0.1}, A::SmallerText, true, nullptr, nullptr},
      {"0.9 larger", {.fontScale = 0.9}, A::LargerText, true, nullptr, nullptr},
      {"1.6 after steps", {.fontScale = 1.5 + 0.1}, A::LargerText, false, "增大文字", nullptr},
      {"empty notebook", {.hasText = false}, A::Clear, false, "清空内容", "eraser"},
      {"one space", {.hasText = true}, A::Clear, true, nullptr, nullptr},
      {"pinned", {.isPinned = true}, A::Pin, true, "取消置顶", "pin.fill"},
      {"not pinned", {.isPinned = false}, A::Pin, true, "置顶", "pin"},
      {"nothing to undo", {.canUndo = false}, A::Undo, false, "撤销", nullptr},
      {"redo", {.canRedo = true}, A::Redo, true, "前进", nullptr},
      {"results shown",
       {.isResultColumnVisible = true},
       A::ToggleResults,
       true,
       "隐藏计算结果",
       "chevron.forward.square"},
      {"results hidden",
       {.isResultColumnVisible = false},
       A::ToggleResults,
       true,
       "显示计算结果",
       "chevron.left.square"},
      {"export", {}, A::ExportMarkdown, true, "下载为 Markdown", "arrow.down.circle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto buttons = calculatorTopBarButtons(c.in);
    ASSERT_EQ(buttons.size(), 8);
    // The list is indexed by the action's numeric value, so its order has to match the enum; the
    // next check catches a button that is out of place. The size is asserted first to keep the
    // index in range.
    const CalculatorTopBarButtonSpec& spec = buttons.at(int(c.action));
    EXPECT_EQ(spec.action, c.action);
    EXPECT_EQ(spec.isEnabled, c.enabled);
    if (c.title) {
      EXPECT_EQ(spec.title, QString::fromUtf8(c.title));
    }
    if (c.symbol) {
      EXPECT_EQ(spec.systemImage, QString::fromUtf8(c.symbol));
    }
  }
  // Only the rightmost button's hint is aligned to its trailing edge.
  const auto buttons = calculatorTopBarButtons({});
  // Comparing two booleans tests both directions: the results toggle must be trailing, and no
  // other button may be.
  for (const auto& spec : buttons)
    EXPECT_EQ(spec.tooltipAlignment == CalculatorTopBarTooltipHorizontalAlignment::Trailing,
              spec.action == A::ToggleResults);
}

TEST(CalculatorTopBarButtons, FillsBordersAndIconColours) {
  using B = CalculatorTopBarActionButton;
  struct Case {
    ColorScheme scheme;
    bool enabled;
    double fill, border;
  };
  const Case cases[] = {{ColorScheme::Dark, true, 0.10, 0.16},
                        {ColorScheme::Dark, false, 0.07, 0.12},
                        {ColorScheme::Light, true, 0.14, 0.16},
                        {ColorScheme::Light, false, 0.12, 0.12}};
  for (const Case& c : cases) {
    // The tolerance leaves room for an alpha rounded to eight bits: 0.10 becomes 26/255, about
    // 0.102, which still passes, while the neighbouring levels 0.10 and 0.12 stay distinguishable.
    EXPECT_NEAR(B::topBarButtonFill(c.scheme, c.enabled).alphaF(), c.fill, 0.005);
    // rgb() reports an opaque colour whatever the alpha, so this compares the hue alone.
    EXPECT_EQ(B::topBarButtonFill(c.scheme, c.enabled).rgb(), QColor(Qt::white).rgb());
    // The border takes no colour scheme, so the dark and light rows with the same enabled state
    // expect the same alpha.
    EXPECT_NEAR(B::borderColor(c.enabled).alphaF(), c.border, 0.005);
  }
  const QColor tint(1, 128, 255);
  // The tint is used unchanged when the button is enabled; a disabled button drops it for a
  // neutral colour, black in the light scheme.
  EXPECT_EQ(B::iconColor(ColorScheme::Light, true, tint), tint);
  EXPECT_NEAR(B::iconColor(ColorScheme::Dark, false, tint).alphaF(), 0.28, 0.005);
  EXPECT_EQ(B::iconColor(ColorScheme::Light, false, tint).rgb(), QColor(Qt::black).rgb());
  EXPECT_NEAR(CalculatorTopBarCloseButton::iconColor(ColorScheme::Dark).alphaF(), 0.58, 0.005);
}

TEST(CalculatorTopBarTooltip, HangsEightPointsBelowTheButton) {
  // Centred: the button's middle is 100 + 14 = 114, less half the bubble's 40 gives 94. Trailing:
  // the right edge is 100 + 28 = 128, less 40 gives 88. Both tops are 6 + 28 + 8 = 42.
  // QRect::right() is 127 here, so using it for the edge would be one point off.
  const QRect button(100, 6, 28, 28);
  EXPECT_EQ(CalculatorTopBarTooltip::bubbleOrigin(
                button, QSize(40, 20), 28, CalculatorTopBarTooltipHorizontalAlignment::Center),
            QPoint(94, 42));
  EXPECT_EQ(CalculatorTopBarTooltip::bubbleOrigin(
                button, QSize(40, 20), 28, CalculatorTopBarTooltipHorizontalAlignment::Trailing),
            QPoint(88, 42));
}

// The text is stored before the controller is built, so it is already there when the window state
// loads, and the panel is shown before any test clicks on it.
struct Notebook {
  explicit Notebook(const QString& text) : defaults(Preferences::makePrivate()) {
    defaults->set(CalculatorWindowState::kTextKey, text);
    controller = std::make_unique<CalculatorPanelController>(*defaults, clock, nullptr, &windows);
    controller->show({});
  }
  CalculatorTopBar& bar() { return controller->view().topBar(); }
  CalculatorTopBarActionButton& button(A action) { return bar().button(action); }
  // sendEvent delivers the event before it returns, so the hover takes effect without an event
  // loop or a real pointer.
  static void hover(QWidget& widget, QEvent::Type type) {
    QEvent event(type);
    QCoreApplication::sendEvent(&widget, &event);
  }

  // Declaration order matters: members are destroyed in reverse, so the controller goes before the
  // preferences, clock and window system it was built with.
  std::unique_ptr<Preferences> defaults;
  ManualClock clock;
  FakePanelWindowSystem windows;
  std::unique_ptr<CalculatorPanelController> controller;
};

TEST(CalculatorTopBar, ButtonsActOnTheNotebookAndDisabledOnesOnlyShowTheirHint) {
  Notebook n{QString()};
  CalculatorWindowState& state = n.controller->state();
  // At the minimum scale there is nothing left to shrink, which is what disables the first button
  // under test.
  state.updateFontScale(CalculatorWindowState::kMinimumFontScale);

  // Disabled: the click does nothing, the hint still comes after a second of rest.
  auto& smaller = n.button(A::SmallerText);
  ASSERT_FALSE(smaller.isActionEnabled());
  QTest::mouseClick(&smaller, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(state.fontScale(), CalculatorWindowState::kMinimumFontScale);
  Notebook::hover(smaller, QEvent::Enter);
  // 999 ms and then 1 ms pin the delay to exactly one second, which a single longer step would
  // not.
  n.clock.advance(999ms);
  EXPECT_FALSE(smaller.tooltip().isShown());
  n.clock.advance(1ms);
  EXPECT_EQ(smaller.tooltip().shownText(),
            AppLocalization::currentString(QStringLiteral("缩小文字")));
  Notebook::hover(smaller, QEvent::Leave);
  EXPECT_FALSE(smaller.tooltip().isShown());

  // One step up from the minimum: 0.8 + 0.1 = 0.9. That also re-enables the smaller button, with
  // no refresh by the test.
  QTest::mouseClick(&n.button(A::LargerText), Qt::LeftButton);
  EXPECT_NEAR(state.fontScale(), 0.9, 1e-9);
  EXPECT_TRUE(smaller.isActionEnabled());

  QTest::mouseClick(&n.button(A::ToggleResults), Qt::LeftButton);
  EXPECT_FALSE(state.isResultColumnVisible());
  EXPECT_EQ(n.button(A::ToggleResults).systemImage(), QStringLiteral("chevron.left.square"));

  QTest::mouseClick(&n.button(A::Pin), Qt::LeftButton);
  EXPECT_TRUE(n.controller->isPinned());
  EXPECT_TRUE(n.windows.keptAbove);
  EXPECT_EQ(n.button(A::Pin).systemImage(), QStringLiteral("pin.fill"));
  QTest::mouseClick(&n.button(A::Pin), Qt::LeftButton);
  EXPECT_FALSE(n.windows.keptAbove);
  // A third click leaves the notebook pinned, so the close at the end is tried on a pinned panel.
  QTest::mouseClick(&n.button(A::Pin), Qt::LeftButton);

  // Clear becomes available with text and is undone through the bar.
  state.appendImportedText(QStringLiteral("1+1"));
  ASSERT_TRUE(n.button(A::Clear).isActionEnabled());
  QTest::mouseClick(&n.button(A::Clear), Qt::LeftButton);
  EXPECT_TRUE(state.text().isEmpty());
  // Undo has to bring back the text as it was just before the clear, not the empty text the
  // notebook started with.
  QTest::mouseClick(&n.button(A::Undo), Qt::LeftButton);
  EXPECT_EQ(state.text(), QStringLiteral("1+1"));

  QTest::mouseClick(&n.bar().closeButton(), Qt::LeftButton);
  EXPECT_FALSE(n.controller->isPanelVisible());
}

} // namespace
} // namespace olvu
