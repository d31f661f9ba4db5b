#pragma once

#include "model/content_enums.h"
#include "model/hot_key_option.h"
#include "model/quick_paste_search_mode.h"
#include "quickpaste/data/quick_paste_panel_row_mode.h"

#include <QString>

#include <optional>

namespace olvu {

// What the QuickPaste panel's state says about one key event. The panel view fills the
// focus, selection and input-method facts; the model the rest.
struct QuickPasteKeyMapState {
  bool lockArmed = false;
  bool showsQuitConfirmation = false;
  // The question before a favourite or categorised item is deleted covers the cards.
  bool showsProtectedDeletionConfirmation = false;
  bool fullscreenBrowserVisible = false;
  bool showsLockOverlay = false;
  // The launch-at-login invitation covers the cards.
  bool showsLaunchAtLoginPrompt = false;
  bool previewEditing = false;
  bool suppressSpacePreviewToggleUntilKeyUp = false;
  bool recentAppsDrawerVisible = false;
  QuickPasteSearchMode searchMode = QuickPasteSearchMode::Clipboard;
  bool inlineResultsShowing = false; // shown and not dismissed with Escape
  bool searchTextEmpty = true;
  bool focusInTextView = false;
  bool textViewHasSelection = false;
  bool inputMethodComposing = false;
  bool deletionUndoStackEmpty = true;
  QuickPastePanelRowMode rowMode = QuickPastePanelRowMode::Single;
  bool customCategoryEditorVisible = false; // its name field takes the keys but Space
  bool systemQuickLookVisible = false;      // visible and not being closed
  bool previewPanelVisible = false;
  int displayedCount = 0;
  int selectedIndex = 0;
  // The selected card, when the selection lies inside the displayed cards.
  struct SelectedCard {
    ClipboardContentType contentType = ClipboardContentType::Text;
    bool hasFileName = false;
    bool hasFilePath = false;
    bool hasOcrText = false;
  };
  std::optional<SelectedCard> selectedCard;
  // The configured card shortcut labels; one that does not parse falls back to its default.
  struct Shortcuts {
    QString copy = QStringLiteral("⌘C");
    QString download = QStringLiteral("⌘S");
    QString toggleFavorite = QStringLiteral("⌘K");
    QString pasteFileName = QStringLiteral("⌘N");
    QString pasteFilePath = QStringLiteral("⌘P");
    QString copyFilePath = QStringLiteral("⌘I");
    QString reveal = QStringLiteral("⌘F");
    QString edit = QStringLiteral("⌘E");
    QString ocr = QStringLiteral("⌘O");
    QString share = QStringLiteral("⌘⇧S");
    QString remove = QStringLiteral("⌘⌫");
  } shortcuts;
};

enum class QuickPasteKeyAction {
  None,
  ArmLock,
  CloseQuitConfirmation,
  ConfirmQuit,
  CancelProtectedDeletion,
  ConfirmProtectedDeletion,
  HideFullscreenBrowser,
  HidePanelLockedEscape,
  DismissLaunchAtLoginPrompt,
  ClearSpaceSuppression,
  HidePreviewAndReshowPanel,
  HidePreview,
  DismissInlineResults,
  HideRecentAppsDrawer,
  HidePanel,
  CycleApplicationsBrowserSort, // `reverse`
  SwitchSearchMode,             // `reverse`
  DeleteSearchCharacter,
  ClearSearchText,
  UndoDeletion,
  MoveInlineSelection, // `step`
  LaunchInlineSelection,
  MoveSearchCaret,   // `keyCode`
  MoveCardSelection, // `direction`, `isRepeat`
  ExecuteCurrentFocus,
  SuppressSpaceAndHidePreview,
  TogglePreview,
  CopyItem,
  DownloadItem,
  ToggleFavorite,
  PasteFileName,
  PasteFilePath,
  CopyFilePath,
  RevealItem,
  EditItem,
  ShowOcr,
  PinItem,
  ShareItem,
  DeleteItem,
  PasteDisplayedIndex, // `index`
};

enum class QuickPasteCardDirection { Left, Right, Up, Down };

// Whether the panel consumes the event: always, never, or as the action's own result says.
enum class QuickPasteKeyConsumption { Consumed, PassedOn, ActionResult };

struct QuickPasteKeyDecision {
  QuickPasteKeyAction action = QuickPasteKeyAction::None;
  QuickPasteKeyConsumption consumption = QuickPasteKeyConsumption::PassedOn;
  bool reverse = false;
  int step = 0;
  int index = 0;
  quint32 keyCode = 0;
  QuickPasteCardDirection direction = QuickPasteCardDirection::Left;
  bool isRepeat = false;
  bool operator==(const QuickPasteKeyDecision&) const = default;
};

// Whether a key the X server stamped `keyTime` was pressed before `since` (an X server time
// too), by the server's wrapping 32-bit clock. A time of 0 is unknown: then it was not.
bool quickPasteKeyPressedBefore(quint32 keyTime, quint32 since);

// The panel's keyboard: the first row of the map whose key and condition hold decides. Card
// commands that need the stored item (copy, favourite, share...) are decided here and the
// item is looked up when they run; a missing item shows the file-not-found banner there.
// ⌘H (pin) is consumed only when the item can be pinned (ActionResult).
QuickPasteKeyDecision decideQuickPasteKey(const HotKeyEvent& event,
                                          const QuickPasteKeyMapState& state);

// The card a selection move lands on: no wrap-around; in two rows cards fill column by column
// (even index on top). `count` below 1 gives 0.
int quickPasteCardSelectionTarget(QuickPastePanelRowMode rowMode, int count, int selectedIndex,
                                  QuickPasteCardDirection direction);

} // namespace olvu
