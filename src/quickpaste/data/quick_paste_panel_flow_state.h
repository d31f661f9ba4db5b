#pragma once

#include "foundation/published.h"
#include "model/quick_paste_item_snapshot.h"
#include "model/quick_paste_search_mode.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace olvu {

// The QuickPaste panel's transient state that the show, hide, search-mode, tool-strip and
// full-screen browser flows drive; the panel's views observe it. One-off requests to the
// views (take focus, clear the inline results, close the preview...) are signals. GUI thread.
class QuickPastePanelFlowState final : public QObject {
  Q_OBJECT
public:
  explicit QuickPastePanelFlowState(QObject* parent = nullptr) : QObject(parent) {}

  Published<QString> searchText{QString()};
  Published<QuickPasteSearchMode> quickPasteSearchMode{QuickPasteSearchMode::Clipboard};
  // Views skip layout animation while true.
  Published<bool> suppressQuickPasteSearchModeLayoutAnimation{false};
  // A switch held back until the recent-applications strip has closed.
  Published<std::optional<QuickPastePendingSearchModeSwitch>>
      pendingQuickPasteSearchModeSwitchAfterRecentApplicationsStripDismissal{std::nullopt};
  Published<bool> quickPasteInlineSearchOverlayDismissed{false};
  Published<bool> isQuickPasteInlineSearchOverlayVisible{false};
  // Content width of the panel, in points.
  Published<double> quickPastePanelWidth{1320.0};
  // Outside clicks do not dismiss a pinned panel.
  Published<bool> isQuickPastePinnedDisplay{false};
  Published<bool> forcesQuickPasteActiveAppearanceForSettingsPreview{false};
  // The key-up of the Space that summoned the panel must not toggle the preview.
  Published<bool> suppressSpacePreviewToggleUntilKeyUp{false};
  Published<bool> isQuickPasteCustomCategoryEditorVisible{false};
  Published<std::optional<QString>> quickPasteUnlockErrorMessage{std::nullopt};
  Published<bool> quickPasteShowsQuitConfirmation{false};
  Published<bool> isQuickPasteRecentApplicationsStripVisible{false};
  Published<bool> isQuickPasteRecentAppsEditing{false};
  // While true the panel ignores input (a save dialog is up, a copy runs).
  Published<bool> quickPasteInteractionLocked{false};

  // The full-screen browser's own pages (newest first) and where they continue.
  Published<QList<QuickPasteItemSnapshot>> quickPasteAllSnapshots{{}};
  Published<bool> quickPasteFullscreenHasMore{false};
  Published<bool> quickPasteFullscreenIsLoading{false};

Q_SIGNALS:
  // The panel should take the keyboard focus.
  void focusRequested();
  // The search mode changed through a switch.
  void searchModeSwitched();
  // The inline search results should be cleared.
  void inlineSearchResetRequested();
  // A deleted item came back; its card may be selected.
  void deletionRestored();
};

} // namespace olvu
