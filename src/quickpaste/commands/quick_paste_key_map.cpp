/*
 * Turns one key event and a snapshot of the panel's state into a decision: the action to run, and
 * whether the panel consumes the event. The rules are tried in a fixed order and the first that
 * applies ends the search, so moving a test changes which keys win. Helpers that return an
 * optional give nullopt to let the next rule look. Nothing here runs an action or changes state,
 * so a decision depends on the event and snapshot alone. A separate function at the end works out
 * which card a selection move lands on.
 */
#include "quickpaste/commands/quick_paste_key_map.h"

#include "platform/input_moment.h"
#include "platform/key_modifier_mapping.h"
#include "platform/virtual_key_codes.h"

#include <algorithm>

namespace olvu {
namespace {

namespace Key = VirtualKeyCode;
namespace Flag = ShortcutModifierFlag;

// Compared with the event's keyCode, so these use the same numbering as the VirtualKeyCode
// constants.
constexpr quint32 kKeyL = 37;
constexpr quint32 kKeyH = 4;

using Action = QuickPasteKeyAction;
using Consumption = QuickPasteKeyConsumption;

// Without an action this swallows the key: the event goes no further and nothing happens.
QuickPasteKeyDecision consumed(Action action = Action::None) {
  return {action, Consumption::Consumed};
}
// An action can travel with an event that still passes on, as the release of Space does with
// ClearSpaceSuppression.
QuickPasteKeyDecision passedOn(Action action = Action::None) {
  return {action, Consumption::PassedOn};
}
QuickPasteKeyDecision actionResult(Action action) {
  return {action, Consumption::ActionResult};
}

bool isReturn(quint32 code) {
  return code == Key::kReturn || code == Key::kKeypadEnter;
}
bool isHorizontalArrow(quint32 code) {
  return code == Key::kLeftArrow || code == Key::kRightArrow;
}
bool isVerticalArrow(quint32 code) {
  return code == Key::kUpArrow || code == Key::kDownArrow;
}

// Call this with an arrow key only: any code other than Left, Right and Up comes out as Down.
QuickPasteCardDirection directionOf(quint32 code) {
  switch (code) {
  case Key::kLeftArrow:
    return QuickPasteCardDirection::Left;
  case Key::kRightArrow:
    return QuickPasteCardDirection::Right;
  case Key::kUpArrow:
    return QuickPasteCardDirection::Up;
  default:
    return QuickPasteCardDirection::Down;
  }
}

// Each Escape closes one layer, the first found in this order. With the preview panel and the
// recent apps drawer both visible, the first press gives HidePreview; once the state shows the
// preview gone, the next gives HideRecentAppsDrawer. HidePanel is reached when no layer is left.
QuickPasteKeyDecision escapeChain(const QuickPasteKeyMapState& s) {
  if (s.systemQuickLookVisible) return consumed(Action::HidePreviewAndReshowPanel);
  if (s.previewPanelVisible) return consumed(Action::HidePreview);
  if (s.searchMode != QuickPasteSearchMode::Clipboard && s.inlineResultsShowing)
    return consumed(Action::DismissInlineResults);
  if (s.recentAppsDrawerVisible) return consumed(Action::HideRecentAppsDrawer);
  return consumed(Action::HidePanel);
}

QuickPasteKeyDecision spaceRule(const HotKeyEvent& event, quint32 modifiers,
                                const QuickPasteKeyMapState& s) {
  if (s.searchMode != QuickPasteSearchMode::Clipboard) return passedOn();
  // Stands before the modifier test, so the category editor holds back Space with modifiers too.
  if (s.customCategoryEditorVisible) return consumed();
  // Shift is left out of this test, so Shift+Space goes on to the preview rules like a bare Space.
  if (modifiers & (Flag::kCommand | Flag::kOption | Flag::kControl)) return passedOn();
  if (s.systemQuickLookVisible) return consumed(Action::SuppressSpaceAndHidePreview);
  // A held Space sends repeats; without this check each one would flip the preview again.
  if (s.suppressSpacePreviewToggleUntilKeyUp || event.isRepeat) return consumed();
  return consumed(Action::TogglePreview);
}

// The fallback is tried only when the label does not parse. A label that parses but does not match
// this event gives false, so the default shortcut stops working once a valid one is configured. If
// neither parses, nothing matches.
bool matchesShortcut(const HotKeyEvent& event, const QString& label, const QString& fallback) {
  std::optional<HotKeyOption> option = HotKeyOption::parse(label);
  if (!option) option = HotKeyOption::parse(fallback);
  return option && option->matches(event);
}

// The caller must have checked that selectedCard is set, since it is dereferenced at once. The
// result is nullopt when no card command claims the key.
std::optional<QuickPasteKeyDecision> cardAction(const HotKeyEvent& event,
                                                const QuickPasteKeyMapState& s) {
  const auto& card = *s.selectedCard;
  const auto& labels = s.shortcuts;
  // A default-constructed Shortcuts carries the built-in labels. The table below keeps references
  // into it, so it has to be a named local that outlives the loop.
  const QuickPasteKeyMapState::Shortcuts defaults;
  const bool isImageOrFile = card.contentType == ClipboardContentType::Image ||
                             card.contentType == ClipboardContentType::File;
  const bool isTextKind = card.contentType == ClipboardContentType::Text ||
                          card.contentType == ClipboardContentType::Link ||
                          card.contentType == ClipboardContentType::Code;
  // The row order settles shortcuts that share a label, and a row whose condition is false leaves
  // the key to later rows. If reveal and edit are both set to ⌘F, a text card skips reveal, which
  // needs a file, and gets EditItem. Copy steps aside the same way while the focused text view has
  // a selection, so that ⌘C can pass on to it.
  const struct Line {
    const QString& label;
    const QString& fallback;
    bool condition;
    Action action;
  } lines[] = {
      {labels.copy, defaults.copy, !(s.focusInTextView && s.textViewHasSelection),
       Action::CopyItem},
      {labels.download, defaults.download, isImageOrFile, Action::DownloadItem},
      {labels.toggleFavorite, defaults.toggleFavorite, true, Action::ToggleFavorite},
      {labels.pasteFileName, defaults.pasteFileName, card.hasFileName, Action::PasteFileName},
      {labels.pasteFilePath, defaults.pasteFilePath, card.hasFilePath, Action::PasteFilePath},
      {labels.copyFilePath, defaults.copyFilePath, card.hasFilePath, Action::CopyFilePath},
      {labels.reveal, defaults.reveal, card.contentType == ClipboardContentType::File,
       Action::RevealItem},
      {labels.edit, defaults.edit, isTextKind, Action::EditItem},
      {labels.ocr, defaults.ocr, card.hasOcrText, Action::ShowOcr},
  };
  for (const Line& line : lines) {
    if (line.condition && matchesShortcut(event, line.label, line.fallback))
      return consumed(line.action);
  }
  const quint32 modifiers = event.modifierFlags & Flag::kMask;
  // The pin key is fixed rather than configurable. A table row set to the same shortcut wins over
  // it, while share and remove come after it and would lose.
  if (event.isKeyDown && event.keyCode == kKeyH && modifiers == Flag::kCommand)
    return actionResult(Action::PinItem);
  if (matchesShortcut(event, labels.share, defaults.share)) return consumed(Action::ShareItem);
  if (matchesShortcut(event, labels.remove, defaults.remove)) return consumed(Action::DeleteItem);
  return std::nullopt;
}

// Maps Option with a digit from 1 to 9 to a displayed card. With five cards shown, Option+3 gives
// index 2; with two shown, 3 exceeds the count and the key passes on.
QuickPasteKeyDecision optionDigit(const HotKeyEvent& event, const QuickPasteKeyMapState& s) {
  // Only the Option bit is looked at, so other modifiers held with it do not matter.
  if (!(event.modifierFlags & Flag::kOption)) return passedOn();
  bool ok = false;
  const int n = event.charactersIgnoringModifiers.toInt(&ok);
  // Text that is not a number leaves ok false; the range then drops 0 and anything above 9.
  if (!ok || n < 1 || n > 9 || s.displayedCount < n) return passedOn();
  QuickPasteKeyDecision decision = consumed(Action::PasteDisplayedIndex);
  decision.index = n - 1;
  return decision;
}

// A question over the panel holds the keyboard: Escape answers no, Return (or Enter) yes, and
// every other key does nothing.
QuickPasteKeyDecision question(const HotKeyEvent& event, Action no, Action yes) {
  if (event.isKeyDown && event.keyCode == Key::kEscape) return consumed(no);
  if (event.isKeyDown && isReturn(event.keyCode)) return consumed(yes);
  // Key releases end here as well, so letting go of Return neither confirms nor reaches the panel.
  return consumed();
}

// The lock shortcut, then the prompts, the browser and the lock overlay, which hold the
// keyboard (1-4).
std::optional<QuickPasteKeyDecision> heldKeyboard(const HotKeyEvent& event,
                                                  const QuickPasteKeyMapState& s) {
  const quint32 code = event.keyCode;
  const quint32 modifiers = event.modifierFlags & Flag::kMask;
  const bool down = event.isKeyDown;
  // 1: the lock shortcut works in every state.
  if (down && code == kKeyL && modifiers == (Flag::kCommand | Flag::kShift))
    return consumed(s.lockArmed ? Action::None : Action::ArmLock);
  // 2-4: prompts, the browser and the lock overlay hold the keyboard.
  if (s.showsQuitConfirmation)
    return question(event, Action::CloseQuitConfirmation, Action::ConfirmQuit);
  // The protected-deletion question holds it the same way: its Return must never reach the
  // cards under it, where it would paste the very item being deleted.
  if (s.showsProtectedDeletionConfirmation)
    return question(event, Action::CancelProtectedDeletion, Action::ConfirmProtectedDeletion);
  if (s.fullscreenBrowserVisible)
    return consumed(down && code == Key::kEscape ? Action::HideFullscreenBrowser : Action::None);
  if (s.showsLockOverlay)
    return down && code == Key::kEscape ? consumed(Action::HidePanelLockedEscape) : passedOn();
  // The launch-at-login invitation holds the keyboard too: its buttons have the focus and take
  // Tab, Return and Space; Escape is its "later"; no key reaches the cards under it.
  if (s.showsLaunchAtLoginPrompt) {
    if (down && code == Key::kEscape) return consumed(Action::DismissLaunchAtLoginPrompt);
    // The direction is not tested, so the buttons get both the press and the release of these
    // keys.
    if (code == Key::kTab || code == Key::kSpace || isReturn(code)) return passedOn();
    return consumed();
  }
  // Nothing holds the keyboard, so the ordinary rules may look at the event.
  return std::nullopt;
}

// The inline results' keys, the arrows and Return (12-15).
std::optional<QuickPasteKeyDecision> arrowOrReturn(const HotKeyEvent& event,
                                                   const QuickPasteKeyMapState& s) {
  const quint32 code = event.keyCode;
  const quint32 modifiers = event.modifierFlags & Flag::kMask;
  const bool clipboardMode = s.searchMode == QuickPasteSearchMode::Clipboard;
  // 12: the inline file and application results.
  const bool inlineMode = !clipboardMode && !s.recentAppsDrawerVisible;
  // A bare arrow moves the inline selection only while results are showing; with Shift it does so
  // even when they are not.
  if (inlineMode && isVerticalArrow(code) &&
      ((modifiers == 0 && s.inlineResultsShowing) || modifiers == Flag::kShift)) {
    QuickPasteKeyDecision decision = actionResult(Action::MoveInlineSelection);
    decision.step = code == Key::kUpArrow ? -1 : 1;
    return decision;
  }
  if (inlineMode && isReturn(code) && modifiers == Flag::kShift)
    return actionResult(Action::LaunchInlineSelection);
  // 13, 14: arrows.
  if (isHorizontalArrow(code) && modifiers == Flag::kOption && s.focusInTextView) {
    // Decided before the mode and drawer tests below, so Option with a horizontal arrow moves the
    // caret in whatever mode the text view has the focus. The key code tells the action which way
    // to go.
    QuickPasteKeyDecision decision = actionResult(Action::MoveSearchCaret);
    decision.keyCode = code;
    return decision;
  }
  if (isHorizontalArrow(code) || isVerticalArrow(code)) {
    if (s.recentAppsDrawerVisible || !clipboardMode) return passedOn();
    // A single row has nothing above or below a card, so vertical arrows are left to others.
    if (isVerticalArrow(code) && s.rowMode != QuickPastePanelRowMode::Double) return passedOn();
    QuickPasteKeyDecision decision = consumed(Action::MoveCardSelection);
    decision.direction = directionOf(code);
    decision.isRepeat = event.isRepeat;
    return decision;
  }
  // 15: Return.
  if (isReturn(code)) {
    if (modifiers == 0 && inlineMode && s.inlineResultsShowing)
      return actionResult(Action::LaunchInlineSelection);
    // Shift+Return in inline mode was taken further up; other modified Returns pass on, as does a
    // bare one outside clipboard mode with no results to launch.
    if (modifiers != 0 || !clipboardMode) return passedOn();
    return consumed(Action::ExecuteCurrentFocus);
  }
  return std::nullopt;
}

} // namespace

// A negative distance means the key came before `since`. An empty distance, or one of zero, counts
// as not before.
bool quickPasteKeyPressedBefore(quint32 keyTime, quint32 since) {
  const std::optional<qint32> apart = serverTimesApart(since, keyTime);
  return apart && *apart < 0;
}

// Each rule relies on the earlier ones not having applied. The keyboard holders come first and see
// releases too; below the release check only presses remain, so later rules need not test for
// them.
QuickPasteKeyDecision decideQuickPasteKey(const HotKeyEvent& event,
                                          const QuickPasteKeyMapState& s) {
  const quint32 code = event.keyCode;
  const quint32 modifiers = event.modifierFlags & Flag::kMask;
  const bool down = event.isKeyDown;

  if (auto decision = heldKeyboard(event, s)) return *decision;
  // 5: the preview's text view edits.
  if (s.previewEditing && down &&
      (code == Key::kSpace || isHorizontalArrow(code) || isVerticalArrow(code) || isReturn(code)))
    return passedOn();
  // 6
  if (!down) return passedOn(code == Key::kSpace ? Action::ClearSpaceSuppression : Action::None);
  // 7, 8
  if (code == Key::kEscape) return escapeChain(s);
  // The category editor's name field has the keyboard: Return saves the name, the arrows move
  // its caret, shortcuts edit its text. Nothing reaches the cards behind the editor; Space is
  // held back and Tab keeps the focus in the field.
  if (s.customCategoryEditorVisible && code != Key::kSpace)
    return code == Key::kTab ? consumed() : passedOn();
  if (code == Key::kTab) {
    QuickPasteKeyDecision decision =
        consumed(s.recentAppsDrawerVisible ? Action::CycleApplicationsBrowserSort
                                           : Action::SwitchSearchMode);
    // Any nonzero result of the mask becomes true, so Shift reverses the direction.
    decision.reverse = modifiers & Flag::kShift;
    return decision;
  }
  // 9, 10
  if ((code == Key::kDelete || code == Key::kForwardDelete) && !s.searchTextEmpty &&
      !s.focusInTextView)
    return consumed(Action::DeleteSearchCharacter);
  // Keys from here on belong to the input method while it composes. Escape, Tab and the search
  // deletion are decided above and so still act during composition.
  if (s.inputMethodComposing) return passedOn();
  // 11
  if (!event.isRepeat && modifiers == Flag::kCommand &&
      event.charactersIgnoringModifiers.toLower() == QLatin1String("z")) {
    // Search text is cleared first; a deletion can be undone only once the search is empty.
    if (!s.searchTextEmpty) return consumed(Action::ClearSearchText);
    if (s.deletionUndoStackEmpty) return passedOn();
    return actionResult(Action::UndoDeletion);
  }
  if (auto decision = arrowOrReturn(event, s)) return *decision;
  // 16
  if (code == Key::kSpace) return spaceRule(event, modifiers, s);
  // 17, 18
  if (s.selectedCard) {
    // A key that no card command claims still gets its chance as an Option digit.
    if (auto decision = cardAction(event, s)) return *decision;
  }
  // This is also the default for unclaimed keys: without Option held, they pass on.
  return optionDigit(event, s);
}

int quickPasteCardSelectionTarget(QuickPastePanelRowMode rowMode, int count, int selectedIndex,
                                  QuickPasteCardDirection direction) {
  if (count < 1) return 0;
  // Pulls an index left over from a longer list back to a valid card before moving.
  const int cur = std::clamp(selectedIndex, 0, count - 1);
  // Two rows put even indexes on top and odd ones below, so a step of 2 changes column within the
  // row. With five cards, Right from 3 stays because 5 is past the end, and Down from 4 stays
  // because its column has no lower card.
  if (rowMode == QuickPastePanelRowMode::Double) {
    switch (direction) {
    case QuickPasteCardDirection::Left:
      return cur - 2 >= 0 ? cur - 2 : cur;
    case QuickPasteCardDirection::Right:
      return cur + 2 < count ? cur + 2 : cur;
    case QuickPasteCardDirection::Up:
      return cur % 2 == 1 ? cur - 1 : cur;
    case QuickPasteCardDirection::Down:
      return cur % 2 == 0 && cur + 1 < count ? cur + 1 : cur;
    }
  }
  switch (direction) {
  case QuickPasteCardDirection::Left:
    return std::max(cur - 1, 0);
  case QuickPasteCardDirection::Right:
    return std::min(cur + 1, count - 1);
  default:
    return cur;
  }
}

} // namespace olvu
