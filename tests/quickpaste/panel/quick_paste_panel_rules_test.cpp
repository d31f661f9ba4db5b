/*
 * Checks, with plain values, the rules that pick the panel's screen, place it, decide whether a
 * press or a brake keeps it open, size it, and choose light or dark text for the cards on its
 * glass. Most tests walk a table of rows, passing each row's inputs to one function and comparing
 * the answer with the row's expected value. Screens, pointer positions and the current time are
 * all passed in, so no test here shows a window or reads the clock. The tests share no state, only
 * a small helper that builds screens.
 */
#include "quickpaste/panel/overlay_card_glass.h"
#include "quickpaste/panel/quick_paste_panel_dismissal.h"
#include "quickpaste/panel/quick_paste_panel_layout.h"
#include "quickpaste/panel/quick_paste_panel_placement.h"
#include "quickpaste/panel/quick_paste_presentation_policy.h"

#include <QList>
#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(QuickPastePresentationPolicy, FirstConnectedCandidateElseFirstAvailable) {
  using std::nullopt;
  struct Case {
    const char* label;
    // An empty optional means the candidate is unknown; an id absent from the available list, such
    // as 9 against {3, 4}, stands for an unplugged screen. Both are passed over.
    std::optional<int> active, main, current, hovered;
    QList<int> available;
    std::optional<int> expected;
  };
  // Rows two and three fix the order: current 3 beats hovered 4 while both are connected, and once
  // current is gone hovered 4 still beats 3, the first available.
  const QList<Case> cases = {
      {"active wins", 1, 2, 3, 4, {1, 2, 3, 4}, 1},
      {"unplugged active, no main: current", 9, nullopt, 3, 4, {3, 4}, 3},
      {"current gone too: hovered", 9, nullopt, 8, 4, {3, 4}, 4},
      {"nothing known: first available", 9, nullopt, nullopt, 8, {5, 6}, 5},
      {"no screens", 1, 2, 3, 4, {}, nullopt},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message; the expectations don't stop the loop, so one run reports
    // every failing row.
    SCOPED_TRACE(c.label);
    EXPECT_EQ(QuickPastePresentationPolicy::presentationScreen(c.active, c.main, c.current,
                                                               c.hovered, c.available),
              c.expected);
  }
}

// Only id 1 gets true in the last field, so a list of displays with distinct ids has at most one
// such screen.
DisplayInfo display(quint32 id, QRectF frame, QRectF visible) {
  return {id, QStringLiteral("D%1").arg(id), frame, visible, 1.0, id == 1};
}

TEST(QuickPastePanelPlacement, AnchorsOnTheScreen) {
  using Style = QuickPastePanelPositionStyle;
  // Work area without a 40-point dock at the bottom.
  const DisplayInfo screen = display(1, {0, 0, 1920, 1080}, {0, 40, 1920, 1040});
  struct Case {
    const char* label;
    Style style;
    std::optional<DisplayInfo> screen;
    double spacing;
    QRectF expected;
  };
  // Here y grows upwards. Bottom centre measures from the full frame, so y is 0 + 10, over the
  // dock, and a negative spacing counts as 0. Centre uses the work area: 40 + (1040 - 200) / 2 =
  // 460. Both give x = (1920 - 1320) / 2 = 300.
  const QList<Case> cases = {
      {"bottom centre over the dock", Style::BottomCenter, screen, 10, {300, 10, 1320, 200}},
      {"negative spacing", Style::BottomCenter, screen, -5, {300, 0, 1320, 200}},
      {"centre of the work area", Style::Center, screen, 10, {300, 460, 1320, 200}},
      {"no screen keeps the origin", Style::BottomCenter, std::nullopt, 10, {7, 8, 1320, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(QuickPastePanelPlacement::fixedPositionFrame(c.style, {1320, 200}, c.screen,
                                                           c.spacing, {7, 8}),
              c.expected);
  }
}

TEST(QuickPastePanelPlacement, RepositionsOnlyWhenOffEveryScreen) {
  const QList<DisplayInfo> displays = {display(1, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}),
                                       display(2, {1920, 0, 1280, 1024}, {1920, 0, 1280, 1024})};
  // An empty frame counts as being off every screen, so a panel not yet placed gets a position.
  EXPECT_TRUE(QuickPastePanelPlacement::shouldForcePosition({}, displays));
  EXPECT_TRUE(QuickPastePanelPlacement::shouldForcePosition({4000, 0, 100, 100}, displays));
  // Spanning x 1900 to 2000, the frame lies partly on both screens; a partial overlap is enough to
  // leave it where it is.
  EXPECT_FALSE(QuickPastePanelPlacement::shouldForcePosition({1900, 0, 100, 100}, displays));
  // x = 1920 is the first screen's right edge and the second's left edge; the shared edge belongs
  // to the screen that starts there.
  EXPECT_EQ(QuickPastePanelPlacement::displayContaining({1920, 5}, displays)->id, 2u);
  // The frame has 120 points on the first screen and 180 on the second.
  EXPECT_EQ(QuickPastePanelPlacement::displayOfFrame({1800, 0, 300, 100}, displays)->id, 2u);
}

TEST(QuickPastePanelDismissal, InsideTest) {
  using namespace QuickPastePanelDismissal;
  const QRectF panel(100, 500, 1000, 200);
  const QRectF preview(200, 100, 300, 300);
  struct Case {
    const char* label;
    QPointF pointer;
    QList<QRectF> children;
    // Empty when the press hit none of the application's own windows; the pointer's position alone
    // then decides.
    std::optional<PressedWindow> window;
    bool inside;
  };
  // The settings, their sheets and the colour panel count as inside wherever the pointer is. A
  // keyable panel counts only while visible and with the pointer in its frame.
  const QList<Case> cases = {
      {"in the panel", {150, 600}, {}, std::nullopt, true},
      {"another application", {50, 50}, {}, std::nullopt, false},
      {"in a visible child window", {250, 150}, {preview}, std::nullopt, true},
      {"settings window", {50, 50}, {}, PressedWindow{WindowKind::Settings}, true},
      {"sheet of the settings", {50, 50}, {}, PressedWindow{WindowKind::SettingsChild}, true},
      {"colour panel", {50, 50}, {}, PressedWindow{WindowKind::ColourPanel}, true},
      {"keyable panel, inside it",
       {250, 150},
       {},
       PressedWindow{WindowKind::KeyablePanel, true, preview},
       true},
      {"keyable panel, hidden",
       {250, 150},
       {},
       PressedWindow{WindowKind::KeyablePanel, false, preview},
       false},
      {"keyable panel, elsewhere",
       {50, 50},
       {},
       PressedWindow{WindowKind::KeyablePanel, true, preview},
       false},
      {"another window of ours", {50, 50}, {}, PressedWindow{WindowKind::Other}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(isInsidePanel({c.pointer, panel, c.children, c.window}), c.inside);
  }
}

TEST(QuickPastePanelDismissal, Brakes) {
  using namespace QuickPastePanelDismissal;
  const QDateTime now(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
  struct Case {
    const char* label;
    Brakes brakes;
    bool allowed;
  };
  // Any single brake blocks dismissal. The suppression end is exclusive: an end 1 ms ahead still
  // blocks, an end equal to now no longer does.
  const QList<Case> cases = {
      {"free", {true, false, 0, now, {}}, true},
      {"hidden panel", {false, false, 0, now, {}}, false},
      {"interaction lock", {true, true, 0, now, {}}, false},
      {"context menu open", {true, false, 1, now, {}}, false},
      {"within suppression", {true, false, 0, now, now.addMSecs(1)}, false},
      {"suppression ended", {true, false, 0, now, now}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(allowsDismissal(c.brakes), c.allowed);
  }
}

TEST(QuickPastePanelLayout, Heights) {
  using namespace QuickPastePanelLayout;
  using Mode = QuickPastePanelRowMode;
  EXPECT_NEAR(panelWindowHeight(Mode::Single, false, std::nullopt), 211.6667, 1e-3);
  EXPECT_NEAR(panelWindowHeight(Mode::Double, false, std::nullopt), 363.6667, 1e-3);
  // The reserved strip adds 57 and inline results add their own height plus 14, so 100 becomes
  // 114.
  EXPECT_NEAR(panelWindowHeight(Mode::Single, true, 100.0), 211.6667 + 57 + 114, 1e-3);
  // Each base height is the top section plus the card rows.
  for (Mode mode : {Mode::Single, Mode::Double})
    EXPECT_NEAR(kTopSectionTopPadding + kTopBarHeight + kTopBarSpacing + cardGridHeight(mode) +
                    kTopSectionBottomPadding,
                quickPastePanelWindowHeight(mode), 1e-9);
  EXPECT_EQ(topBarSpacerWidth(1320), 45);
  // The spacer stops at 0 when the panel is too narrow, rather than going negative.
  EXPECT_EQ(topBarSpacerWidth(24), 0);
  EXPECT_EQ(topBarSpacerWidth(10), 0);
  EXPECT_DOUBLE_EQ(fileNotFoundToastBottomPadding(Mode::Single), 84);
  EXPECT_NEAR(fileNotFoundToastBottomPadding(Mode::Double), 130.92, 1e-9);
  // A difference of about a third of a point is ignored, while the strip's 57 points do call for a
  // resize.
  EXPECT_FALSE(isResizeWorthIt(211.6667, 212.0));
  EXPECT_TRUE(isResizeWorthIt(211.6667, 268.6667));
}

} // namespace
} // namespace olvu

namespace olvu {
namespace {

// The lock card and the confirmations put black words on their glass: in the light scheme
// that glass comes out light, at the panel's default transparency and at half of it; in the
// dark scheme it stays dark.
TEST(OverlayCardGlassTest, TheLightSchemesCardsAreLightUnderTheirBlackWords) {
  const struct {
    const char* label;
    bool dark;
    int panelOpacity;
    OverlayCardGlassFloors floors;
    // True when the white text is the one to use on the glass, false when the black is.
    bool lightTextReads;
  } cases[] = {
      {"light lock card", false, 1, kLegibleOverlayCardGlassFloors, false},
      {"light lock card, half transparent", false, 50, kLegibleOverlayCardGlassFloors, false},
      {"light quit card", false, 1, {}, false},
      {"dark lock card", true, 1, kLegibleOverlayCardGlassFloors, true},
      {"dark quit card", true, 1, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    QuickPastePanelViewAppearance appearance;
    appearance.usesDarkPanelTheme = c.dark;
    appearance.panelTintColor = c.dark ? QColor(0x34, 0x36, 0x38) : QColor(0xF1, 0xF7, 0xFF);
    appearance.panelOpacity = c.panelOpacity;
    appearance.panelTintStrength = 1;
    // Both text colours are slightly transparent, with alpha 240 and 209 of 255.
    EXPECT_EQ(overlayCardGlassTakesLightText(appearance, c.floors, QSize(360, 150),
                                             QColor(255, 255, 255, 240), QColor(0, 0, 0, 209)),
              c.lightTextReads);
  }
}

} // namespace
} // namespace olvu
