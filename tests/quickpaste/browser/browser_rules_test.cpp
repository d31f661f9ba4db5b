/*
 * Checks the rules behind the quick paste browser as tables of inputs and exact results, without
 * opening a window. Layout, glass opacity, drag intent, preview placement, key matching and token
 * joining are plain calls whose cases sit on either side of each limit. The press tracker and the
 * toast keep state, so their tests feed them a sequence of moves or clock steps. Where one table
 * covers many cases, the failure message carries the case's name or input.
 */
#include "foundation/manual_clock.h"
#include "platform/key_modifier_mapping.h"
#include "platform/virtual_key_codes.h"
#include "quickpaste/browser/preview_keys.h"
#include "quickpaste/browser/quick_paste_fullscreen_browser_layout.h"
#include "quickpaste/browser/quick_paste_preview_placement.h"
#include "quickpaste/cards/quick_paste_card_grid_press_tracker.h"
#include "quickpaste/preview/ocr_token_selection.h"
#include "ui/preview_status_toast_state.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

TEST(QuickPasteFullscreenBrowserLayout, ColumnsShareTheFreeWidth) {
  struct Case {
    double width;
    int columns;
    double gap;
  };
  // Columns are 200 wide, and the rest is split evenly into one gap more than there are columns,
  // each at least 14. At 1440 six columns leave 240 for 7 gaps; a seventh would leave 40 for 8, or
  // 5 each. Width 442 just fits two columns with three gaps of 14, and 441 falls back to one.
  // Width 100 still gets one column and the minimum gap.
  const Case cases[] = {{1440, 6, 240.0 / 7}, {1280, 5, 280.0 / 6}, {1512, 7, 14},
                        {441, 1, 120.5},      {442, 2, 14},         {100, 1, 14}};
  for (const Case& c : cases) {
    const auto grid = QuickPasteFullscreenBrowserLayout::grid(c.width);
    EXPECT_EQ(grid.columns, c.columns) << c.width;
    EXPECT_NEAR(grid.gap, c.gap, 1e-9) << c.width;
  }
}

TEST(QuickPasteFullscreenBrowserLayout, GlassFollowsThePanelOpacity) {
  struct Case {
    double setting, tint, material, overlay;
    bool solid;
  };
  // Tint and overlay fall in a straight line: at 50 they are half of 0.78 and half of 1. The
  // material falls by 0.0062 a step, giving 0.69 at 50, but at 100 it is 0 rather than the 0.38
  // that line would reach. Of these settings only 0 counts as solid.
  const Case cases[] = {{0, 0.78, 1, 1, true},
                        {1, 0.7722, 0.9938, 0.99, false},
                        {50, 0.39, 0.69, 0.5, false},
                        {100, 0, 0, 0, false}};
  for (const Case& c : cases) {
    const auto glass = QuickPasteFullscreenBrowserLayout::glass(c.setting);
    EXPECT_NEAR(glass.tintOpacity, c.tint, 1e-9) << c.setting;
    EXPECT_NEAR(glass.materialOpacity, c.material, 1e-9) << c.setting;
    EXPECT_NEAR(glass.overlayOpacityScale, c.overlay, 1e-9) << c.setting;
    EXPECT_EQ(glass.isSolid(), c.solid) << c.setting;
  }
}

TEST(QuickPasteCardDragIntent, BoundariesDecideExactly) {
  using Mode = QuickPasteCardDragActivationMode;
  using Intent = QuickPasteCardDragIntent;
  struct Case {
    const char* name;
    Mode mode;
    double dx, up;
    Intent intent;
  };
  // Positive up means towards the top. Below 7 points nothing is decided. UpwardOnly drags out
  // when up is at least the sideways distance, so a tie at 7 is enough and 6.99 is not.
  // VerticalAnyDirection accepts either direction from 0.85 of the sideways distance: for 20
  // points that is 17, so 16.99 still scrolls.
  const Case cases[] = {
      {"6.9 points decide nothing", Mode::AnyDirection, 6.9, 0, Intent::Undecided},
      {"7 points sideways drag out in any direction", Mode::AnyDirection, 7, 0,
       Intent::ExternalDrag},
      {"7 points down drag out in any direction", Mode::AnyDirection, 0, -7, Intent::ExternalDrag},
      {"upward tie drags out", Mode::UpwardOnly, 7, 7, Intent::ExternalDrag},
      {"downward tie is ignored", Mode::UpwardOnly, 7, -7, Intent::Ignored},
      {"mainly sideways scrolls", Mode::UpwardOnly, 7, 6.99, Intent::HorizontalScroll},
      {"6.9 up decides nothing upward", Mode::UpwardOnly, 0, 6.9, Intent::Undecided},
      {"0.85 of dx down drags out", Mode::VerticalAnyDirection, 20, -17, Intent::ExternalDrag},
      {"just under 0.85 of dx scrolls", Mode::VerticalAnyDirection, 20, 16.99,
       Intent::HorizontalScroll},
      {"straight down drags out vertically", Mode::VerticalAnyDirection, 0, -7,
       Intent::ExternalDrag},
  };
  for (const Case& c : cases)
    EXPECT_EQ(quickPasteCardDragIntent(c.dx, c.up, c.mode), c.intent) << c.name;
}

TEST(QuickPasteCardGridPressTracker, WithoutSidewaysScrollEverySevenPointsDragOut) {
  QuickPasteCardGridPressTracker tracker;
  tracker.setScrollsSideways(false);
  tracker.press({100, 100}, QuickPasteCardDragActivationMode::AnyDirection);
  EXPECT_FALSE(tracker.move({106, 100}).startsDragOut);
  EXPECT_EQ(tracker.phase(), QuickPasteCardGridPressTracker::Phase::Undecided);
  // Distance counts from the press at 100, not from the previous move: this step is 1 point long
  // but brings the total to 7.
  EXPECT_TRUE(tracker.move({107, 100}).startsDragOut);
}

TEST(QuickPastePreviewPlacement, AboveTheCardInsideThePanelAndTheScreen) {
  const QRectF screen(0, 0, 1440, 900);
  // The y axis points up, so a rectangle's origin is its bottom edge and "above" means a larger y.
  const QRectF panel(200, 40, 1000, 300); // top edge at y = 340
  struct Case {
    const char* name;
    QRectF anchor;
    std::optional<QRectF> panel;
    QSizeF size;
    QPointF origin;
  };
  // In the first case the card's centre is x = 600, less half of 400 gives 400, and the panel's
  // top 340 plus 7 gives 347. A card reaching 346 lifts the preview to 353. Near the top, 900 - 12
  // - 300 caps y at 588. A preview 980 wide exceeds 1000 - 24, so it is centred at 700 - 490 =
  // 210.
  const Case cases[] = {
      {"7 above the panel, centred on the card",
       {500, 60, 200, 146},
       panel,
       {400, 300},
       {400, 347}},
      {"7 above a card standing higher than the panel",
       {500, 200, 200, 146},
       panel,
       {400, 300},
       {400, 353}},
      {"pushed inside the panel's left margin", {200, 60, 200, 146}, panel, {400, 300}, {212, 347}},
      {"wider than the panel less 24: centred on the panel",
       {220, 60, 200, 146},
       panel,
       {980, 300},
       {210, 347}},
      {"near the top: kept 12 below the screen's top",
       {500, 520, 200, 146},
       QRectF(200, 500, 1000, 300),
       {400, 300},
       {400, 588}},
      {"a card frame off the panel is stale: above the panel, centred on it",
       {500, 600, 200, 146},
       panel,
       {400, 300},
       {500, 347}},
      {"no panel: the screen's margin", {0, 60, 200, 146}, std::nullopt, {400, 300}, {12, 213}},
      {"taller than the screen: 12 above its bottom",
       {500, 60, 200, 146},
       panel,
       {400, 1000},
       {400, 12}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QuickPastePreviewPlacement::origin(c.anchor, c.panel, c.size, screen), c.origin)
        << c.name;
  // Centring on x = 1400 would put the left edge at 1200 and the right one off the screen, so it
  // is pulled back to 1440 - 12 - 400 = 1028. Vertically 450 - 150 = 300 fits unchanged.
  EXPECT_EQ(QuickPastePreviewPlacement::originKeepingCenter({1400, 450}, {400, 300}, screen),
            QPointF(1028, 300));
}

TEST(PreviewKeys, DeleteNeedsItsExactModifiersAndNoRepeat) {
  namespace Flag = ShortcutModifierFlag;
  const quint32 d = virtualKeyForCharacter(QStringLiteral("D"))->code;
  const quint32 h = virtualKeyForCharacter(QStringLiteral("H"))->code;
  struct Case {
    const char* name;
    QString setting;
    HotKeyEvent event;
    bool deletes;
    bool pins;
  };
  // Each event lists whether the key went down, its code and its modifiers; the fifth value marks
  // a repeat. A setting that cannot be parsed falls back to ⌘⌫, while a valid one replaces that
  // shortcut entirely.
  const Case cases[] = {
      {"unparsable setting: ⌘⌫ deletes",
       "??",
       {true, VirtualKeyCode::kDelete, Flag::kCommand},
       true,
       false},
      {"unparsable setting: ⌘⇧⌫ does not",
       "??",
       {true, VirtualKeyCode::kDelete, Flag::kCommand | Flag::kShift},
       false,
       false},
      {"a repeat is ignored",
       "??",
       {true, VirtualKeyCode::kDelete, Flag::kCommand, {}, true},
       false,
       false},
      {"a key up is ignored", "??", {false, VirtualKeyCode::kDelete, Flag::kCommand}, false, false},
      {"the setting replaces ⌘⌫", "⌥D", {true, d, Flag::kOption}, true, false},
      {"⌘⌫ no longer deletes then",
       "⌥D",
       {true, VirtualKeyCode::kDelete, Flag::kCommand},
       false,
       false},
      {"⌘H pins", "⌥D", {true, h, Flag::kCommand}, false, true},
      {"⌘⇧H does not pin", "⌥D", {true, h, Flag::kCommand | Flag::kShift}, false, false},
  };
  for (const Case& c : cases) {
    // Each event is put to both checks, so a key meant for one action is also shown not to trigger
    // the other. Pinning takes no setting: it stays on ⌘H.
    EXPECT_EQ(PreviewKeys::isDelete(c.event, c.setting), c.deletes) << c.name;
    EXPECT_EQ(PreviewKeys::isPin(c.event), c.pins) << c.name;
  }
}

TEST(OCRTokenSelection, OneSpaceOnlyBetweenTwoASCIIWords) {
  const QStringList tokens{"Olvu", "2024", "扫描", "ok", "café", "a-b", "x_y", "end"};
  struct Case {
    QList<int> selection;
    QString text;
  };
  // Tokens are joined in the order selected, not by index. A space needs ASCII letters or digits
  // throughout on both sides, so é, a hyphen or an underscore prevents it. Index 99 is out of
  // range and skipped, which makes 0 and 7 neighbours and gives "Olvu end".
  const Case cases[] = {
      {{0, 1}, "Olvu 2024"}, {{1, 0}, "2024 Olvu"}, {{2, 3}, "扫描ok"},       {{3, 4}, "okcafé"},
      {{5, 7}, "a-bend"},    {{6, 7}, "x_yend"},    {{0, 99, 7}, "Olvu end"}, {{}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OCRTokenSelection::orderedText(tokens, c.selection), c.text) << c.text.toStdString();
}

TEST(PreviewStatusToastState, ADurationOfZeroHidesOnTheNextTurn) {
  ManualClock clock;
  PreviewStatusToastState toast(clock);
  toast.show(QStringLiteral("保存成功"), false, 0ms);
  EXPECT_TRUE(toast.isVisible());
  // Advancing by nothing still runs what is already due. The toast is visible until then, so
  // show() itself must not hide it, and hiding also clears the message.
  clock.advance(0ms);
  EXPECT_FALSE(toast.isVisible());
  EXPECT_TRUE(toast.message().isEmpty());
}

} // namespace
} // namespace olvu
