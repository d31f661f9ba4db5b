/*
 * Checks the pure decision that turns a key event and a snapshot of the panel's state into an
 * action and a verdict on whether the key is consumed. The main table gives each row a default
 * state, lets the row alter it, and compares the whole decision. Many rows set up a state in which
 * several rules could apply, so the table also fixes their precedence: prompts and overlays come
 * before navigation, pasting and card shortcuts. Two smaller tables cover the card index
 * arithmetic and the comparison of key times on a wrapping clock.
 */
#include "quickpaste/commands/quick_paste_key_map.h"

#include "platform/key_modifier_mapping.h"

#include <gtest/gtest.h>

#include <functional>

namespace olvu {
namespace {

namespace F = ShortcutModifierFlag;
using A = QuickPasteKeyAction;
using C = QuickPasteKeyConsumption;
using State = QuickPasteKeyMapState;
using Dir = QuickPasteCardDirection;

// These are macOS virtual key codes, which name a key position and not a character. Return and
// keypad Enter have separate codes, so the confirming and pasting rules must accept both.
constexpr quint32 kReturn = 36, kEnter = 76, kTab = 48, kSpace = 49, kDelete = 51, kEscape = 53,
                  kLeft = 123, kRight = 124, kDown = 125, kUp = 126, kL = 37, kH = 4, kC = 8,
                  kZ = 6, kK = 40, kThree = 20;

// The defaults describe a plain first press without modifiers or text; rows that depend on the
// typed character or on auto-repeat must pass them explicitly.
HotKeyEvent down(quint32 code, quint32 flags = 0, QString chars = {}, bool repeat = false) {
  return HotKeyEvent{true, code, flags, std::move(chars), repeat};
}
HotKeyEvent up(quint32 code) {
  return HotKeyEvent{false, code, 0, {}, false};
}

// The callback fills in the fields that only some actions carry, such as step, index or direction.
// Without it they keep their defaults, so a row also fails if the map sets one of them
// unexpectedly and the decision's equality covers it.
QuickPasteKeyDecision d(A action, C consumption,
                        std::function<void(QuickPasteKeyDecision&)> f = {}) {
  QuickPasteKeyDecision decision{action, consumption};
  if (f) f(decision);
  return decision;
}

// Returns a whole state with a selected card. A setup that assigns the result replaces everything
// set before, so it has to do that first and raise its flags afterwards.
State withCards(int count, State s = {}) {
  s.displayedCount = count;
  s.selectedCard = State::SelectedCard{};
  return s;
}

// One case of the map: setup receives a default state by reference and changes only what matters
// to the row.
struct Row {
  const char* name;
  HotKeyEvent event;
  std::function<void(State&)> setup;
  QuickPasteKeyDecision expected;
};

// The number at the start of a row's name groups it with the rule it exercises. When adding a
// rule, also add a row in which a neighbouring rule would match, since that is what holds the
// order in place.
TEST(QuickPasteKeyMapTest, EachRowOfTheMap) {
  const std::vector<Row> rows{
      {"1 lock from the quit prompt", down(kL, F::kCommand | F::kShift),
       [](State& s) { s.showsQuitConfirmation = true; }, d(A::ArmLock, C::Consumed)},
      {"1 lock already armed", down(kL, F::kCommand | F::kShift),
       [](State& s) { s.lockArmed = true; }, d(A::None, C::Consumed)},
      {"2a escape closes the quit prompt", down(kEscape),
       [](State& s) { s.showsQuitConfirmation = true; }, d(A::CloseQuitConfirmation, C::Consumed)},
      {"2b enter quits", down(kEnter), [](State& s) { s.showsQuitConfirmation = true; },
       d(A::ConfirmQuit, C::Consumed)},
      {"2c other keys swallowed", down(kLeft), [](State& s) { s.showsQuitConfirmation = true; },
       d(A::None, C::Consumed)},
      {"deletion question: return confirms, it pastes no card", down(kReturn),
       [](State& s) {
         // Cards are present so that there is something Return could paste; the open question must
         // claim the key first.
         s = withCards(2);
         s.showsProtectedDeletionConfirmation = true;
       },
       d(A::ConfirmProtectedDeletion, C::Consumed)},
      {"deletion question: enter confirms", down(kEnter),
       [](State& s) { s.showsProtectedDeletionConfirmation = true; },
       d(A::ConfirmProtectedDeletion, C::Consumed)},
      {"deletion question: escape cancels, the panel stays", down(kEscape),
       [](State& s) { s.showsProtectedDeletionConfirmation = true; },
       d(A::CancelProtectedDeletion, C::Consumed)},
      {"deletion question: a second cmd delete deletes nothing more", down(kDelete, F::kCommand),
       [](State& s) {
         // With a selected card and no question, Command Delete gives DeleteItem, as row 17 shows.
         // Here the key is swallowed, so holding or repeating the shortcut cannot delete or
         // confirm.
         s = withCards(2);
         s.showsProtectedDeletionConfirmation = true;
       },
       d(A::None, C::Consumed)},
      {"deletion question: option 1 pastes no card", down(kThree, F::kOption, "3"),
       [](State& s) {
         // Five cards make index 2 valid, so Option 3 would paste if the question did not
         // intercept it. With fewer than three cards the row would prove nothing about precedence.
         s = withCards(5);
         s.showsProtectedDeletionConfirmation = true;
       },
       d(A::None, C::Consumed)},
      {"deletion question: return key-up swallowed", up(kReturn),
       [](State& s) { s.showsProtectedDeletionConfirmation = true; }, d(A::None, C::Consumed)},
      {"deletion question under the quit prompt: escape closes the quit prompt", down(kEscape),
       [](State& s) {
         // Both questions are open at once, and Escape answers only the quit prompt; the deletion
         // question needs a further key.
         s.showsQuitConfirmation = true;
         s.showsProtectedDeletionConfirmation = true;
       },
       d(A::CloseQuitConfirmation, C::Consumed)},
      {"3 browser escape", down(kEscape), [](State& s) { s.fullscreenBrowserVisible = true; },
       d(A::HideFullscreenBrowser, C::Consumed)},
      {"4 locked escape", down(kEscape), [](State& s) { s.showsLockOverlay = true; },
       d(A::HidePanelLockedEscape, C::Consumed)},
      {"4b locked other key", down(kReturn), [](State& s) { s.showsLockOverlay = true; },
       d(A::None, C::PassedOn)},
      {"4c escape dismisses the launch-at-login card", down(kEscape),
       [](State& s) { s.showsLaunchAtLoginPrompt = true; },
       d(A::DismissLaunchAtLoginPrompt, C::Consumed)},
      {"4c return goes to the card's button", down(kReturn),
       [](State& s) {
         // A selected card gives Return something to paste, yet the key is passed on so that the
         // focused button can act on it. Arrows and typing are consumed in the same state.
         s.displayedCount = 1;
         s.selectedCard = State::SelectedCard{};
         s.showsLaunchAtLoginPrompt = true;
       },
       d(A::None, C::PassedOn)},
      {"4c right moves no card under the card", down(kRight),
       [](State& s) {
         // Right would normally yield MoveCardSelection; consuming it without an action keeps the
         // selection still behind the prompt.
         s.displayedCount = 3;
         s.showsLaunchAtLoginPrompt = true;
       },
       d(A::None, C::Consumed)},
      {"4c tab moves between the card's buttons", down(kTab),
       [](State& s) { s.showsLaunchAtLoginPrompt = true; }, d(A::None, C::PassedOn)},
      {"4c typing under the card is swallowed", down(kC, 0, "c"),
       [](State& s) { s.showsLaunchAtLoginPrompt = true; }, d(A::None, C::Consumed)},
      {"4c card copy shortcut swallowed", down(kC, F::kCommand, "c"),
       [](State& s) {
         // Without the prompt this state and key give CopyItem, so the row shows that card
         // shortcuts are blocked too.
         s.displayedCount = 1;
         s.selectedCard = State::SelectedCard{};
         s.showsLaunchAtLoginPrompt = true;
       },
       d(A::None, C::Consumed)},
      {"5 editing preview keeps arrows", down(kRight), [](State& s) { s.previewEditing = true; },
       d(A::None, C::PassedOn)},
      {"6 space key-up", up(kSpace), [](State&) {}, d(A::ClearSpaceSuppression, C::PassedOn)},
      {"7 escape closes the system preview first", down(kEscape),
       [](State& s) {
         // Two things could be closed here. One Escape closes only the preview, and the drawer
         // waits for the next one.
         s.systemQuickLookVisible = true;
         s.recentAppsDrawerVisible = true;
       },
       d(A::HidePreviewAndReshowPanel, C::Consumed)},
      {"7 escape dismisses inline results", down(kEscape),
       [](State& s) {
         // Escape peels off the results first; with nothing left open it falls through to
         // HidePanel.
         s.searchMode = QuickPasteSearchMode::File;
         s.inlineResultsShowing = true;
       },
       d(A::DismissInlineResults, C::Consumed)},
      {"7 escape closes the drawer", down(kEscape),
       [](State& s) { s.recentAppsDrawerVisible = true; }, d(A::HideRecentAppsDrawer, C::Consumed)},
      {"7 escape hides the panel", down(kEscape), [](State&) {}, d(A::HidePanel, C::Consumed)},
      {"7 escape with the category editor open hides the panel", down(kEscape),
       [](State& s) { s.customCategoryEditorVisible = true; }, d(A::HidePanel, C::Consumed)},
      {"category editor: return saves in its field", down(kReturn),
       [](State& s) {
         // Passed on, not consumed: the editor's own field has to receive Return in order to save,
         // while the selected card must stay unpasted.
         s = withCards(1);
         s.customCategoryEditorVisible = true;
       },
       d(A::None, C::PassedOn)},
      {"category editor: arrows move its caret", down(kLeft),
       [](State& s) { s.customCategoryEditorVisible = true; }, d(A::None, C::PassedOn)},
      {"category editor: cmd delete deletes no card", down(kDelete, F::kCommand),
       [](State& s) {
         // The editor and the deletion question both block the card's deletion, but here the key
         // still reaches the field, where it can edit text.
         s = withCards(1);
         s.customCategoryEditorVisible = true;
       },
       d(A::None, C::PassedOn)},
      {"category editor: option 1 pastes no card", down(kThree, F::kOption, "3"),
       [](State& s) {
         // Five cards again make Option 3 a valid paste, so passing the key on shows that the
         // editor takes precedence.
         s = withCards(5);
         s.customCategoryEditorVisible = true;
       },
       d(A::None, C::PassedOn)},
      {"category editor: tab stays in the field", down(kTab),
       [](State& s) { s.customCategoryEditorVisible = true; }, d(A::None, C::Consumed)},
      {"category editor: space is held back", down(kSpace),
       [](State& s) { s.customCategoryEditorVisible = true; }, d(A::None, C::Consumed)},
      {"8 shift tab switches back", down(kTab, F::kShift), [](State&) {},
       d(A::SwitchSearchMode, C::Consumed, [](auto& x) { x.reverse = true; })},
      {"8 tab in the drawer sorts", down(kTab), [](State& s) { s.recentAppsDrawerVisible = true; },
       d(A::CycleApplicationsBrowserSort, C::Consumed)},
      {"9 delete trims the search", down(kDelete, F::kCommand),
       [](State& s) { s.searchTextEmpty = false; }, d(A::DeleteSearchCharacter, C::Consumed)},
      {"10 composing passes arrows", down(kRight), [](State& s) { s.inputMethodComposing = true; },
       d(A::None, C::PassedOn)},
      {"11 cmd z clears the search", down(kZ, F::kCommand, "z"),
       [](State& s) {
         // A search text decides what Command Z does: if there is any it is cleared, even with the
         // focus in the text view. Only with an empty search does the key turn to the deletion
         // undo stack.
         s.searchTextEmpty = false;
         s.focusInTextView = true;
       },
       d(A::ClearSearchText, C::Consumed)},
      {"11 cmd z undoes a deletion", down(kZ, F::kCommand, "z"),
       [](State& s) { s.deletionUndoStackEmpty = false; }, d(A::UndoDeletion, C::ActionResult)},
      {"11 cmd z with nothing to undo", down(kZ, F::kCommand, "z"), [](State&) {},
       d(A::None, C::PassedOn)},
      {"12 down moves inline results", down(kDown),
       [](State& s) {
         // Showing results let plain Down move the selection. While they are hidden, Shift is used
         // to move it, as the next row does. Down is step 1 and Up is step -1.
         s.searchMode = QuickPasteSearchMode::Application;
         s.inlineResultsShowing = true;
       },
       d(A::MoveInlineSelection, C::ActionResult, [](auto& x) { x.step = 1; })},
      {"12 shift up moves hidden results", down(kUp, F::kShift),
       [](State& s) { s.searchMode = QuickPasteSearchMode::File; },
       d(A::MoveInlineSelection, C::ActionResult, [](auto& x) { x.step = -1; })},
      {"12 shift return launches", down(kReturn, F::kShift),
       [](State& s) { s.searchMode = QuickPasteSearchMode::File; },
       d(A::LaunchInlineSelection, C::ActionResult)},
      {"13 option left moves the caret", down(kLeft, F::kOption),
       [](State& s) { s.focusInTextView = true; },
       d(A::MoveSearchCaret, C::ActionResult, [](auto& x) { x.keyCode = 123; })},
      {"14 left in file mode", down(kLeft),
       [](State& s) { s.searchMode = QuickPasteSearchMode::File; }, d(A::None, C::PassedOn)},
      {"14 held right moves the card", down(kRight, 0, {}, true), [](State&) {},
       d(A::MoveCardSelection, C::Consumed,
         [](auto& x) {
           // The event's repeat flag travels into the decision. Held arrows go on moving the card,
           // whereas a held Space is consumed without an action so that the preview does not
           // flicker.
           x.direction = Dir::Right;
           x.isRepeat = true;
         })},
      {"14 up in one row", down(kUp), [](State&) {}, d(A::None, C::PassedOn)},
      {"14 up in two rows", down(kUp), [](State& s) { s.rowMode = QuickPastePanelRowMode::Double; },
       d(A::MoveCardSelection, C::Consumed, [](auto& x) { x.direction = Dir::Up; })},
      {"15 return launches shown results", down(kReturn),
       [](State& s) {
         // Plain Return launches only when results are showing; in file mode without them it is
         // passed on, and Shift Return launches in either case.
         s.searchMode = QuickPasteSearchMode::File;
         s.inlineResultsShowing = true;
       },
       d(A::LaunchInlineSelection, C::ActionResult)},
      {"15 cmd return passes", down(kReturn, F::kCommand), [](State&) {}, d(A::None, C::PassedOn)},
      {"15 return in file mode passes", down(kReturn),
       [](State& s) { s.searchMode = QuickPasteSearchMode::File; }, d(A::None, C::PassedOn)},
      {"15 return pastes", down(kEnter), [](State&) {}, d(A::ExecuteCurrentFocus, C::Consumed)},
      {"16 space in file mode types", down(kSpace),
       [](State& s) { s.searchMode = QuickPasteSearchMode::File; }, d(A::None, C::PassedOn)},
      {"16 space closes the system preview", down(kSpace),
       [](State& s) { s.systemQuickLookVisible = true; },
       d(A::SuppressSpaceAndHidePreview, C::Consumed)},
      {"16 held space toggles once", down(kSpace, 0, " ", true), [](State&) {},
       d(A::None, C::Consumed)},
      {"16 space toggles the preview", down(kSpace), [](State&) {},
       d(A::TogglePreview, C::Consumed)},
      {"17 cmd c copies the card", down(kC, F::kCommand, "c"), [](State& s) { s = withCards(1); },
       d(A::CopyItem, C::Consumed)},
      {"17 cmd c with text selected", down(kC, F::kCommand, "c"),
       [](State& s) {
         // Selected text wins over the selected card, so the key goes on to the text view and
         // Command C copies the text.
         s = withCards(1);
         s.focusInTextView = true;
         s.textViewHasSelection = true;
       },
       d(A::None, C::PassedOn)},
      {"17 configured favourite", down(kK, F::kCommand | F::kShift, "k"),
       [](State& s) {
         // The label replaces the shortcut for this state, and both of its modifiers have to be
         // present in the event.
         s = withCards(1);
         s.shortcuts.toggleFavorite = QStringLiteral("⌘⇧K");
       },
       d(A::ToggleFavorite, C::Consumed)},
      {"17 unparsable label falls back", down(kK, F::kCommand, "k"),
       [](State& s) {
         // A label that cannot be parsed must not leave the action without a key: Command K still
         // toggles the favourite.
         s = withCards(1);
         s.shortcuts.toggleFavorite = QStringLiteral("?");
       },
       d(A::ToggleFavorite, C::Consumed)},
      {"17 pin", down(kH, F::kCommand, "h"), [](State& s) { s = withCards(1); },
       d(A::PinItem, C::ActionResult)},
      {"17 delete", down(kDelete, F::kCommand), [](State& s) { s = withCards(1); },
       d(A::DeleteItem, C::Consumed)},
      {"18 option 3 with five cards", down(kThree, F::kOption, "3"),
       [](State& s) { s = withCards(5); },
       d(A::PasteDisplayedIndex, C::Consumed, [](auto& x) { x.index = 2; })},
      {"18 option 3 with two cards", down(kThree, F::kOption, "3"),
       [](State& s) { s = withCards(2); }, d(A::None, C::PassedOn)},
      {"19 anything else", down(kC), [](State& s) { s = withCards(1); }, d(A::None, C::PassedOn)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Built anew for each row, because setups only add to the defaults and would otherwise inherit
    // flags from earlier rows.
    State state;
    row.setup(state);
    EXPECT_EQ(decideQuickPasteKey(row.event, state), row.expected);
  }
}

// In two rows the cards fill column by column, so even indices are on top and odd ones below. Left
// and Right move by 2, Up and Down by 1 within a column: from 3, Up gives 2 and Left gives 1. A
// move to a missing card stays put, so with five cards Right from 4 would need 6 and remains at 4.
// In one row, a stale start is first clamped: 9 of 5 becomes 4, and Left gives 3. No cards give 0.
TEST(QuickPasteKeyMapTest, SelectionMovesInOneAndTwoRows) {
  using M = QuickPastePanelRowMode;
  const struct {
    M mode;
    int count, from;
    Dir direction;
    int to;
  } rows[] = {
      {M::Double, 5, 4, Dir::Right, 4}, {M::Double, 5, 4, Dir::Down, 4},
      {M::Double, 5, 4, Dir::Up, 4},    {M::Double, 5, 3, Dir::Up, 2},
      {M::Double, 5, 3, Dir::Left, 1},  {M::Double, 5, 2, Dir::Down, 3},
      {M::Double, 5, 0, Dir::Left, 0},  {M::Single, 5, 2, Dir::Up, 2},
      {M::Single, 5, 2, Dir::Down, 2},  {M::Single, 5, 4, Dir::Right, 4},
      {M::Single, 5, 9, Dir::Left, 3},  {M::Single, 0, 3, Dir::Right, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << int(row.mode) << " " << row.from << " " << int(row.direction));
    EXPECT_EQ(quickPasteCardSelectionTarget(row.mode, row.count, row.from, row.direction), row.to);
  }
}

// The times are 32-bit and wrap, so a plain less-than would fail. From 0xFFFFFFF0 to 20 is 36
// ticks forward across the wrap, hence the first is earlier; swapped, it is not. Equal times do
// not count as before, and a zero on either side means unknown and gives false.
TEST(QuickPasteKeyMapTest, AKeyIsPressedBeforeAMomentByTheServersWrappingClock) {
  const struct {
    quint32 key, since;
    bool before;
  } cases[] = {
      {49'990, 50'000, true},    {50'000, 50'000, false},
      {50'010, 50'000, false},   {0xFFFF'FFF0u, 20, true}, // the clock wrapped between them
      {20, 0xFFFF'FFF0u, false}, {0, 50'000, false},       // the key's time unknown
      {49'990, 0, false},                                  // the moment unknown
  };
  for (const auto& c : cases)
    EXPECT_EQ(quickPasteKeyPressedBefore(c.key, c.since), c.before) << c.key << " / " << c.since;
}

} // namespace
} // namespace olvu
