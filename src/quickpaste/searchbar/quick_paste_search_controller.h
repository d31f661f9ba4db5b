#pragma once

#include "model/quick_paste_search_mode.h"
#include "quickpaste/panel/quick_paste_search_activity.h"
#include "quickpaste/searchbar/inline_search_overlay_metrics.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class Clock;
class QuickPastePanelFlowState;
class QuickPasteSearchServices;
class Timer;

// Everything behind the search field: turns text changes into the debounced searches of
// each mode, tracks input-method composition and key presses in the field (which hide the
// recent-applications launcher), keeps the inline results' loading heights, and runs a mode
// switch that waited for the recent-applications strip to close. GUI thread.
class QuickPasteSearchController final : public QObject {
  Q_OBJECT
public:
  enum class InputEvent { MousePress, KeyPress, InputMethod };
  // What changed of the roots file searches look in: the user's folder list, or the scope
  // mode or the access to the disk.
  enum class FileSearchScopeChange { Folders, Access };

  QuickPasteSearchController(Clock& clock, QuickPastePanelFlowState& state,
                             QuickPasteSearchServices& services, QObject* parent = nullptr);
  ~QuickPasteSearchController() override;

  // Reads whether the field holds preedit text; called one event-loop turn after an event.
  void setCompositionProbe(std::function<bool()> probe) { compositionProbe_ = std::move(probe); }
  // The inline results' current body height while they are shown, for keeping it.
  void setOverlayBodyHeightProbe(std::function<std::optional<double>()> probe) {
    overlayBodyHeight_ = std::move(probe);
  }
  // Whether the panel is on screen: a reset of the inline results while it is not is a hide.
  void setPanelShownProbe(std::function<bool()> probe) { panelShown_ = std::move(probe); }

  void setSearchFocused(bool focused) { searchFocused_ = focused; }
  bool isSearchFocused() const { return searchFocused_; }

  // An edit of the search text (after the particles of a deletion).
  void searchTextChanged();
  void clearSearchText();
  // A new showing: no search waits for its pause, nothing is committed or about to be typed,
  // and the application results keep no height. The text stays as it is.
  void resetForShowing();
  // Mouse presses, key presses and input-method events the panel sees.
  void handleSearchInputMonitoringEvent(InputEvent event);
  void scheduleSearchCompositionStateRefresh();
  void requestQuickPasteReload(bool resetSelection);
  void performInlineFileSearch();
  // Runs the switch held back for the recent-applications strip, once it has gone.
  void commitPendingSearchModeSwitchIfNeeded();
  // File results shown for a query are searched again over the new roots. After a change of
  // folders a query still in its pause waits for it (it searches the new folders then); after
  // a change of access the shown query runs again as long as the field is not empty.
  void fileSearchScopeChanged(FileSearchScopeChange change);
  // The file-search mode picker keeps the body at its height while the new search runs.
  void preserveFileLoadingBodyHeight();
  // The picker's choice: another one searches the committed query again at once, without
  // the pause. A change of search mode goes back to names.
  void chooseFileSearchPick(InlineFileSearchPick pick);
  InlineFileSearchPick fileSearchPick() const { return fileSearchPick_; }

  QString trimmedQuery() const;
  QString committedQuery() const { return activity_.committedQuery(); }
  // The query the card list is filtered by: the committed one in the clipboard mode.
  QString clipboardSearchQuery() const;
  bool isDebouncePending() const;
  // The search the typing pause still holds back runs now.
  void runPendingSearchNow() { activity_.runPendingNow(); }
  bool isFileSearchLoading() const;
  int fileLoadingRowCount() const { return activity_.loadingRowCount(); }
  bool isSearchTextComposing() const { return composing_; }
  bool isSearchKeyInputPending() const { return keyInputPending_; }
  bool shouldSuppressRecentApplicationsStripLauncher() const;
  std::optional<double> preservedApplicationLoadingBodyHeight() const { return preservedApp_; }
  std::optional<double> preservedFileLoadingBodyHeight() const { return preservedFile_; }

Q_SIGNALS:
  // Composition, key-pending or loading facts changed: the bar and the results redraw.
  void stateChanged();

private:
  void scheduleSearchActivity();
  void perform(QuickPasteSearchMode mode, const QString& query, bool resetSelection);
  void scheduleSearchKeyInputPendingReset();
  void refreshComposition();
  QuickPasteSearchMode mode() const;

  Clock& clock_;
  QuickPastePanelFlowState& state_;
  QuickPasteSearchServices& services_;
  QuickPasteSearchActivity activity_;
  std::unique_ptr<Timer> keyInputPendingReset_;
  std::function<bool()> compositionProbe_;
  std::function<std::optional<double>()> overlayBodyHeight_;
  std::function<bool()> panelShown_;
  bool searchFocused_ = false;
  bool composing_ = false;
  bool keyInputPending_ = false;
  bool compositionRefreshQueued_ = false;
  InlineFileSearchPick fileSearchPick_ = InlineFileSearchPick::Names;
  std::optional<double> preservedApp_;
  std::optional<double> preservedFile_;
};

} // namespace olvu
