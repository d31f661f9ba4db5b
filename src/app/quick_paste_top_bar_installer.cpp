/*
 * Builds the panel's top bar in the view's slot and ties it to the model. Widget signals become
 * changes to the model, its panel flows or the search controller, while the model's published
 * values are observed and pushed back into the widgets. The chosen category filter is held in one
 * place and shared by reference with the search services, so a typed query and a chosen tab load
 * cards under the same filter. Parts of the data layer may not exist yet, so they are looked up at
 * each use. Teardown has an order too: widgets go before the controller and editor they call.
 */
#include "app/quick_paste_top_bar_installer.h"

#include "app/app_model.h"
#include "app/quick_paste_panel_assembly.h"
#include "capture/clipboard_recording_pause.h"
#include "features/applications/applications_feature.h"
#include "features/applications/file_search_installer.h"
#include "features/history/clipboard_recording.h"
#include "features/updates/updates_feature.h"
#include "foundation/app_localization.h"
#include "foundation/notification_center.h"
#include "lock/quick_paste_lock.h"
#include "model/default_shortcuts.h"
#include "platform/linux/freedesktop_file_manager.h"
#include "quickpaste/assembly/quick_paste_search_overlays.h"
#include "quickpaste/data/quick_paste_appearance_palette.h"
#include "quickpaste/data/quick_paste_custom_categories.h"
#include "quickpaste/data/quick_paste_inline_file_search.h"
#include "quickpaste/data/quick_paste_inline_results.h"
#include "quickpaste/data/quick_paste_paging.h"
#include "quickpaste/data/quick_paste_panel_chrome_appearance.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_search_mode_switch.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/feature/quick_paste_appearance_colors.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/feature/quick_paste_palette_observer.h"
#include "quickpaste/panel/quick_paste_panel_popup_hold.h"
#include "quickpaste/panel/quick_paste_panel_view.h"
#include "quickpaste/searchbar/category_tabs_view.h"
#include "quickpaste/searchbar/custom_category_editor.h"
#include "quickpaste/searchbar/custom_category_overlay.h"
#include "quickpaste/searchbar/quick_paste_overflow_menu.h"
#include "quickpaste/searchbar/quick_paste_row_mode_toggle_button.h"
#include "quickpaste/searchbar/quick_paste_search_bar.h"
#include "quickpaste/searchbar/quick_paste_search_controller.h"
#include "quickpaste/searchbar/quick_paste_search_field.h"
#include "quickpaste/searchbar/quick_paste_search_services.h"
#include "quickpaste/searchbar/quick_paste_tools_strip.h"
#include "quickpaste/searchbar/quick_paste_top_bar.h"
#include "quickpaste/searchbar/search_prompt_view.h"
#include "quickpaste/searchbar/update_prompt_button.h"
#include "search/file_search_opening.h"
#include "ui/interface_font.h"

#include <QDesktopServices>
#include <QMenu>
#include <QPointer>
#include <QUrl>

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace olvu {

namespace {

constexpr const char* kTutorialUrl = "https://olvu.app/guide";

constexpr const char* kProductUrl = "https://olvu.app";

// Fetches the window controller when a popup opens, so callers can be wired up before the panel
// has its window.
void holdPanelWhileOpen(AppModel& model, QWidget* popup) {
  holdQuickPastePanelWhileOpen(model.quickPastePanel().windowController(), popup);
}

// The overlays over the model's panel state and applications.
QuickPasteSearchOverlaysInputs searchOverlaysInputs(AppModel& model) {
  // The callbacks below keep references to this feature and to the model: both must outlive the
  // overlays.
  ApplicationsFeature& apps = model.applications();
  // The reveal callback captures the pointer by value, so the file manager lives as long as any
  // copy of that callback.
  auto files = std::make_shared<FreedesktopFileManager>();
  return {
      .clock = model.clock(),
      .state = model.quickPaste(),
      .flow = model.quickPasteData().panelFlowState(),
      .lockArmed = model.quickPasteLockArmed,
      .inlineResults = apps.inlineResults(),
      .icons = apps.icons(),
      .installedApplications = apps.installedApplications,
      .recentApps = [&apps] { return apps.recentApps(); },
      .visibleRecentApplications =
          [&apps](qsizetype limit) {
            return apps.visibleRecentApplicationsForQuickPasteStrip(limit);
          },
      .launchRecentApp =
          [&apps](const QString& bundleId) { apps.launchRecentAppFromPanel(bundleId); },
      .openSearchScopeSettings =
          [&model] { model.quickPastePanel().openSettingsWindow(QStringLiteral("authorization")); },
      .revealFile = [files](const QUrl& url) { revealFileSearchURL(url, *files); },
      .holdPanelWhileOpen = [&model](QWidget* popup) { holdPanelWhileOpen(model, popup); }};
}

// The search's requests carried out by the model's data layer and the app's file search.
class ModelSearchServices final : public QuickPasteSearchServices {
public:
  // The filter is the installation's own member, kept by reference: a reload uses the tab chosen
  // last without being told of the change. The referenced filter must outlive this object.
  ModelSearchServices(AppModel& model, const QuickPasteCategoryFilter& filter)
      : model_(model), filter_(filter) {}

  // The panel's file search, made over the app's back ends on first use (none before the
  // model holds its store). `changed` hears of its results and state.
  QuickPasteInlineFileSearch* fileSearch() {
    if (fileSearch_) return fileSearch_.get();
    FileSearchInstaller* installer = model_.applications().fileSearch();
    // Nothing is remembered on this path, so the next file query tries again and succeeds once the
    // installer is there.
    if (!installer) return nullptr;
    // The app's resolver, looked up at each use: a store switch makes the installer anew.
    fileSearch_ = std::make_unique<QuickPasteInlineFileSearch>(
        installer->fileSearchBackends(),
        [this](QuickPasteInlineFileSearch::ScopesReady ready) {
          // The search gets an answer in either case: without an installer it is an empty set of
          // scopes, instead of a callback that is never called.
          if (FileSearchInstaller* search = model_.applications().fileSearch())
            search->scopeResolver().withScopes(std::move(ready));
          else
            ready({});
        },
        model_.applications().inlineResults());
    // Folders may have moved or gone with their disk since the last showing.
    model_.quickPaste().panelShown.observe(fileSearch_.get(), [this] {
      FileSearchInstaller* search = model_.applications().fileSearch();
      // The observer runs when the panel hides as well; only a showing is worth a refresh of the
      // folders.
      if (search && model_.quickPaste().panelShown()) search->scopeResolver().refresh();
    });
    // The search object is its own context here, so the connection ends with it. This class owns
    // it, which keeps the captured pointer valid for as long as the signal can come.
    QObject::connect(fileSearch_.get(), &QuickPasteInlineFileSearch::changed, fileSearch_.get(),
                     [this] {
                       if (fileSearchChanged) fileSearchChanged();
                     });
    return fileSearch_.get();
  }
  // Does not create the search, unlike the method above: the overlays can ask at every refresh and
  // get null until a first file query has been made.
  const QuickPasteInlineFileSearch* existingFileSearch() const { return fileSearch_.get(); }
  std::function<void()> fileSearchChanged;

  void reloadQuickPasteItems(const QString& query, bool resetSelection) override {
    // The query comes from the caller, the filter from the tab in force. While there is no paging
    // object the request is dropped, not kept for later.
    if (QuickPastePaging* paging = model_.quickPasteData().paging())
      paging->reloadQuickPasteItems(query, filter_, std::nullopt, resetSelection);
  }
  void searchFiles(const QString& query, InlineFileSearchPick pick) override {
    // The one place that may create the file search. The methods below only look at the existing
    // one, so cancelling or counting never brings it to life.
    if (QuickPasteInlineFileSearch* files = fileSearch())
      files->search(query, pick == InlineFileSearchPick::Contents ? FileSearchMode::fullText
                                                                  : FileSearchMode::fileName);
  }
  void cancelFileSearch() override {
    if (fileSearch_) fileSearch_->cancel();
  }
  // Without a search object there are 0 results and nothing is running, which is also the state
  // before the first file query.
  int fileResultCount() const override { return fileSearch_ ? fileSearch_->resultCount() : 0; }
  bool isFileSearching() const override { return fileSearch_ && fileSearch_->isSearching(); }
  int updateInlineApplicationResults(const QString& query, int limit) override {
    // Only the number of hits goes back to the caller. The overlays are given the same
    // inline-results object and read from there.
    return int(model_.applications().inlineResults().updateApplicationResults(query, limit).size());
  }
  void refreshInstalledApplications(const QString& query) override {
    if (FileSearchInstaller* search = model_.applications().fileSearch())
      search->refreshForEmptyInlineApplicationSearch(query);
  }
  void hideRecentApplicationsStrip() override {
    // The installation observes this flag, so hiding the strip also makes the controller commit a
    // mode switch that was waiting for it.
    model_.quickPasteData().panelFlowState().isQuickPasteRecentApplicationsStripVisible.set(false);
  }
  bool isRecentApplicationsStripShown() const override {
    return model_.quickPasteData().panelFlowState().isQuickPasteRecentApplicationsStripVisible();
  }
  void performSearchModeSwitch(const QuickPastePendingSearchModeSwitch& p) override {
    // The second half of a mode switch: the mode and its layout animation are those stored in the
    // pending request, not worked out again from the panel's present state.
    if (QuickPastePanelFlows* flows = model_.quickPasteData().panelFlows())
      flows->searchModes().performQuickPasteSearchModeSwitchClearingSearch(p.mode,
                                                                           p.layoutAnimation);
  }

private:
  AppModel& model_;
  const QuickPasteCategoryFilter& filter_;
  std::unique_ptr<QuickPasteInlineFileSearch> fileSearch_;
};

// Holds what has no widget parent: the controller, the services, the category editor and the
// overlays. The top bar, the category overlay and the row toggle sit in Qt's widget tree and are
// held by QPointer, as the view may delete them first.
class Installation final : public QuickPasteTopBarInstallation {
public:
  // The steps lean on each other. The connecting methods use topBar_ as context and layout target,
  // so it comes before them; connectBarAndTabs sets tabs_, which installCategoryEditor connects
  // to; the colours come last, when the category overlay and the row toggle exist.
  Installation(QuickPastePanelView& view, AppModel& model, QuickPasteTopBarServices outside)
      : model_(model), services_(model, filter_),
        controller_(model.clock(), model.quickPasteData().panelFlowState(), services_) {
    QuickPastePanelFlowState& flow = model.quickPasteData().panelFlowState();
    // A probe instead of a stored flag: the controller learns whether the panel is shown at the
    // moment it asks.
    controller_.setPanelShownProbe([&model] { return model.quickPaste().panelShown(); });
    auto* bar = new QuickPasteSearchBar(model.clock(), flow, controller_);
    auto* tabs = new CategoryTabsView;
    auto* tools = new QuickPasteToolsStrip(model.clock(), toolActions(model));
    topBar_ = new QuickPasteTopBar(bar, tabs, tools, view.topBarSlot());
    // A widget can have only one layout, and Qt refuses a second. A slot that already has one
    // keeps it and the bar is added there.
    auto* slotLayout = view.topBarSlot()->layout() ? view.topBarSlot()->layout()
                                                   : new QVBoxLayout(view.topBarSlot());
    slotLayout->setContentsMargins(0, 0, 0, 0);
    slotLayout->addWidget(topBar_);

    connectBarAndTabs(model, bar, tabs);
    installCategoryEditor(view, model);
    installToolbarTooltip(view, tools, flow);
    observeModel(model, bar, tabs, tools);
    installUpdatePrompt(bar, model, std::move(outside));
    // The window is handed to the data layer after the panel is built: asked for when needed.
    overlays_ = installQuickPasteSearchOverlays(
        view, [&model] { return model.quickPastePanel().windowController(); },
        searchOverlaysInputs(model), controller_, [this] { return services_.existingFileSearch(); },
        bar->field());
    // File results arrive in their own time, long after the query. Each change makes the cards
    // read the search again through the getter passed above.
    services_.fileSearchChanged = [this] {
      if (overlays_) overlays_->refresh();
    };
    installRowModeToggle(bar, model);
    // Called once for a file search that is already installed, then again at each later install,
    // because a new installer brings a new scopes object that needs its own connections.
    watchFileSearchScopes(model);
    QObject::connect(&model.applications(), &ApplicationsFeature::fileSearchInstalled, topBar_,
                     [this, &model] { watchFileSearchScopes(model); });
    observeColors(model, bar, tabs, tools);
  }

private:
  // The search bar's mode buttons and recent-apps button, the category tabs' choices.
  void connectBarAndTabs(AppModel& model, QuickPasteSearchBar* bar, CategoryTabsView* tabs) {
    QuickPastePanelFlowState& flow = model.quickPasteData().panelFlowState();
    QObject::connect(
        bar, &QuickPasteSearchBar::searchModeRequested, topBar_,
        [this, &model](QuickPasteSearchMode mode) {
          model.quickPaste().recentAppsDrawerVisible.set(false);
          if (QuickPastePanelFlows* flows = model.quickPasteData().panelFlows())
            flows->searchModes().switchQuickPasteSearchModeClearingSearch(
                mode,
                model.quickPasteData().panelFlowState().isQuickPasteInlineSearchOverlayVisible()
                    ? QuickPasteSearchModeLayoutAnimation::Suppressed
                    : QuickPasteSearchModeLayoutAnimation::Animated);
          // The field of the new mode takes the keyboard: the next letters are its search.
          QuickPasteLock& lock = model.quickPasteLock();
          // A counter, not a flag: adding one always gives a different value, so asking for the
          // mode already in force still counts as a change for those who observe it.
          lock.searchRefocusTick.set(lock.searchRefocusTick() + 1);
        });
    QObject::connect(bar, &QuickPasteSearchBar::recentApplicationsLauncherClicked, topBar_,
                     [&flow] {
                       flow.isQuickPasteRecentApplicationsStripVisible.set(
                           !flow.isQuickPasteRecentApplicationsStripVisible());
                     });
    tabs_ = tabs;
    QObject::connect(tabs, &CategoryTabsView::filterChosen, topBar_,
                     [this, &model](const QuickPasteCategoryFilter& filter) {
                       model.quickPaste().recentAppsDrawerVisible.set(false);
                       // The editor and showDefaultCategory go through the same method, which
                       // keeps the tab, the filter and the loaded cards in step.
                       selectFilter(model, filter);
                     });
    QObject::connect(tabs, &CategoryTabsView::menuOpening, topBar_,
                     [&model](QMenu* menu) { holdPanelWhileOpen(model, menu); });
  }

  // The categories, shortcuts, recording pause and panel width the bar and tools show.
  void observeModel(AppModel& model, QuickPasteSearchBar* bar, CategoryTabsView* tabs,
                    QuickPasteToolsStrip* tools) {
    QuickPastePanelFlowState& flow = model.quickPasteData().panelFlowState();
    model.quickPaste().quickPasteCustomCategories.observe(topBar_, [tabs, &model] {
      QList<CategoryTabEntry> entries;
      for (const QuickPasteCustomCategory& c : model.quickPaste().quickPasteCustomCategories())
        entries << CategoryTabEntry{c.id, c.name};
      tabs->setCategories(entries);
    });
    model.recentApplicationsShortcut.observe(topBar_, [bar, &model] {
      const QString label = model.recentApplicationsShortcut();
      // The model's label may be empty; the prompt then shows the default shortcut instead of a
      // blank.
      bar->prompt()->setRecentApplicationsShortcut(
          label.isEmpty() ? DefaultShortcut::recentApplications() : label);
    });
    model.clipboardRecordingPauseState.observe(topBar_, [this, tools, &model] {
      const bool paused = model.clipboardRecordingPauseState().isPaused();
      // The remaining time depends on when it is asked for, so the tools get a function of the
      // moment instead of a finished text that would soon be out of date.
      tools->setPaused(paused, [&model](const QDateTime& at) {
        return model.recording().remainingTimeText(at);
      });
      // Three observers share these inputs, each with its own field: the pause, the panel width
      // and the update prompt's width. Each reads the whole, changes its field and writes it back;
      // starting from fresh inputs would wipe out the other two.
      QuickPasteTopBarLayoutInputs inputs = topBar_->inputs();
      inputs.recordingPaused = paused;
      topBar_->setInputs(inputs);
    });
    // The labels go by position: fullscreen clipboard, stack, screenshot, note. A change to one of
    // them sends all four again, so the tools never hold a mix of old and new.
    const auto shortcuts = [tools, &model] {
      tools->setShortcuts({model.fullscreenClipboardShortcut(), model.stackShortcut(),
                           model.screenshotShortcut(), model.noteShortcut()});
    };
    // The casts to the common base give the list one element type, so that one loop can observe
    // all four values.
    for (PublishedSignal* s : {static_cast<PublishedSignal*>(&model.fullscreenClipboardShortcut),
                               static_cast<PublishedSignal*>(&model.stackShortcut),
                               static_cast<PublishedSignal*>(&model.screenshotShortcut),
                               static_cast<PublishedSignal*>(&model.noteShortcut)})
      s->observe(topBar_, shortcuts);
    flow.quickPastePanelWidth.observe(topBar_, [this, &flow] {
      QuickPasteTopBarLayoutInputs inputs = topBar_->inputs();
      inputs.panelWidth = flow.quickPastePanelWidth();
      topBar_->setInputs(inputs);
    });
    // Runs when the strip appears as well as when it goes. Whether a switch is really waiting is
    // left to the controller.
    flow.isQuickPasteRecentApplicationsStripVisible.observe(
        topBar_, [this] { controller_.commitPendingSearchModeSwitchIfNeeded(); });
  }

  void observeColors(AppModel& model, QuickPasteSearchBar* bar, CategoryTabsView* tabs,
                     QuickPasteToolsStrip* tools) {
    // The colours of the user's palette for the scheme in force.
    observeQuickPastePalette(model, model.quickPaste(), topBar_, [bar, tabs, tools, this, &model] {
      // The palette is read from the model at each run and not captured, so a change of scheme or
      // of the user's colours gives a new appearance here.
      const QuickPastePanelChromeAppearance chrome =
          QuickPastePanelChromeAppearance::manual(model.appearance().effectivePalette());
      bar->setColors(chrome.searchFieldForegroundColor, chrome.accentColor);
      CategoryTabsColors colors;
      colors.activeForeground = chrome.activeCategoryForegroundColor;
      colors.inactiveForeground = chrome.inactiveCategoryForegroundColor;
      colors.selectedFillTop = chrome.selectedCategoryFillTop;
      colors.selectedFillBottom = chrome.selectedCategoryFillBottom;
      colors.selectedStroke = chrome.selectedCategoryStroke;
      colors.accent = chrome.accentColor;
      colors.usesDarkPanelTheme = chrome.usesDarkPanelTheme;
      tabs->setColors(colors);
      tools->setIconColors(chrome.toolbarIdleIconColor, chrome.toolbarHoverIconColor,
                           chrome.toolbarEmphasizedIconColor);
      // Both pointers empty themselves when the view deletes the widget, hence the checks.
      if (overlay_) overlay_->setDarkTheme(chrome.usesDarkPanelTheme);
      if (rowToggle_) rowToggle_->setDarkTheme(chrome.usesDarkPanelTheme);
    });
  }

public:
  // File results on screen are searched again when the roots change: the user's folders
  // (added or removed, not a moved one followed) or the scope and access. A store switch
  // makes the app's file search anew; the folders are compared with the last ones seen.
  void watchFileSearchScopes(AppModel& model) {
    // Before there is a store there is no file search to watch. The fileSearchInstalled connection
    // calls this method again when one arrives.
    FileSearchInstaller* search = model.applications().fileSearch();
    if (!search) return;
    FileSearchScopes& scopes = search->scopes();
    // Folders are compared by id and in order. A folder followed to a new path keeps its id, so
    // [A, B] stays [A, B] and nothing is searched; adding C gives [A, B, C] and counts as a
    // change.
    const auto folderIDs = [&scopes] {
      QList<QUuid> ids;
      for (const SearchableDirectoryBookmark& folder : scopes.fileSearchDirectories())
        ids << folder.id;
      return ids;
    };
    // Only the first call takes the starting list. After a store switch the list seen last stays
    // in place, so the new store's next change signal is judged against what the results on screen
    // were searched with.
    if (!watchedScopes_) shownFolderIDs_ = folderIDs();
    watchedScopes_ = true;
    // The sender is a member of the scopes object. When that object goes, the connection goes with
    // it, and the reference captured in folderIDs is not used afterwards.
    QObject::connect(&scopes.fileSearchDirectories, &PublishedSignal::changed, topBar_,
                     [this, folderIDs] {
                       QList<QUuid> ids = folderIDs();
                       if (ids == shownFolderIDs_) return;
                       shownFolderIDs_ = std::move(ids);
                       controller_.fileSearchScopeChanged(
                           QuickPasteSearchController::FileSearchScopeChange::Folders);
                     });
    // A tick carries no value to compare, so each one is reported, unlike the folder signal above.
    QObject::connect(&scopes.fileSearchScopeRefreshTick, &PublishedSignal::changed, topBar_,
                     [this] {
                       controller_.fileSearchScopeChanged(
                           QuickPasteSearchController::FileSearchScopeChange::Access);
                     });
  }

  // The one-row / two-row switch at the bar's leading end. Switching folds the drawer and
  // the recent-applications strip away first: the window is about to change its height.
  void installRowModeToggle(QuickPasteSearchBar* bar, AppModel& model) {
    auto* layout = new QVBoxLayout(bar->rowModeToggleSlot());
    // The button is centred in what the margin leaves, so a bottom margin raises it by only half
    // its size. Hence the factor of two: an offset of -2 gives a margin of 4 and a lift of 2. The
    // sign turns, as a margin must be positive to lift.
    const int lift = int(-2 * QuickPasteRowModeToggleButton::kTextAlignmentOffsetY);
    layout->setContentsMargins(0, 0, 0, lift);
    auto* toggle = new QuickPasteRowModeToggleButton(bar->rowModeToggleSlot());
    layout->addWidget(toggle, 0, Qt::AlignCenter);
    rowToggle_ = toggle;
    const auto follow = [toggle, &model] { toggle->setRowMode(model.quickPastePanelRowMode()); };
    model.quickPastePanelRowMode.observe(toggle, follow);
    // Sets the starting mode outright; the observer is there for later changes.
    follow();
    QObject::connect(
        toggle, &QuickPasteRowModeToggleButton::rowModeRequested, toggle,
        [&model](QuickPastePanelRowMode mode) {
          // Choosing the mode already in force must not fold anything away: the height does not
          // change, so an open drawer or strip may stay.
          if (model.quickPastePanelRowMode() == mode) return;
          model.quickPaste().recentAppsDrawerVisible.set(false);
          model.quickPasteData().panelFlowState().isQuickPasteRecentApplicationsStripVisible.set(
              false);
          model.setQuickPastePanelRowMode(mode);
        });
  }

  // The restart-to-update capsule in the bar's trailing reserve, there while an update waits.
  void installUpdatePrompt(QuickPasteSearchBar* bar, AppModel& model,
                           QuickPasteTopBarServices outside) {
    auto* layout = new QHBoxLayout(bar->trailingSlot());
    layout->setContentsMargins(int(QuickPasteTopBarLayout::kUpdatePromptLeadingSpacing), 0, 0, 0);
    auto* button = new UpdatePromptButton(model.clock(), bar->trailingSlot());
    layout->addWidget(button, 0, Qt::AlignVCenter);
    button->hide();
    // Looks the language up at each call, so the same lambda gives the new texts after the user
    // changes the language.
    const auto localized = [&model](const char* text) {
      return AppLocalization::string(QString::fromUtf8(text), model.interfaceLanguagePreference());
    };
    // Unless told otherwise, the model's updater says when an update waits and installs it.
    if (!outside.updateReady) {
      // This branch replaces both entries together: an install callback that came without its
      // updateReady flag is not used.
      UpdatesFeature& updates = *model.feature<UpdatesFeature>();
      // Reduces the updater's phases to one flag of the same type as one given from outside, so
      // the button code below needs no second path.
      modelUpdateReady_.set(updates.olvuAppUpdateIsReadyToInstall());
      updates.olvuAppUpdatePhase.observe(button, [this, &updates] {
        modelUpdateReady_.set(updates.olvuAppUpdateIsReadyToInstall());
      });
      // Points at a member of this installation. The destructor deletes the bar, and the button in
      // it, before that member goes.
      outside.updateReady = &modelUpdateReady_;
      outside.installReadyUpdate = [&updates] { updates.installReadyOlvuAppUpdate(); };
    }
    // Copied out because `outside` ends with this method, while the click handler lives as long as
    // the button.
    const auto install = outside.installReadyUpdate;
    QObject::connect(button, &UpdatePromptButton::clicked, button, [install] {
      if (install) install();
    });
    // Only the pointer is kept, so whoever owns the flag must keep it alive for as long as the
    // button.
    Published<bool>* ready = outside.updateReady;
    const auto refresh = [this, button, ready, localized] {
      button->setTitle(localized("重启更新"));
      button->setToolTip(localized("Olvu 已下载完成，点此重启并更新。"));
      button->setAccessibleName(localized("重启并更新"));
      button->setVisible((*ready)());
      // Comes after the title is set, so the capsule is measured with the text it now shows. A
      // waiting update with a capsule 90 wide puts 90 into the inputs; without one the value is
      // empty, not 0, and the bar keeps no room.
      QuickPasteTopBarLayoutInputs inputs = topBar_->inputs();
      inputs.updatePromptWidth =
          (*ready)() ? std::optional<double>(button->capsuleWidth()) : std::nullopt;
      topBar_->setInputs(inputs);
    };
    ready->observe(button, refresh);
    // Texts differ in length between languages, so a new language needs the width worked out again
    // along with the words.
    model.interfaceLanguagePreference.observe(button, refresh);
  }

  ~Installation() override {
    // Cut before anything is destroyed: a late change of the file search must not reach overlays
    // that are on their way out.
    services_.fileSearchChanged = {};
    // The bar and the cards call the controller and the editor: they go first.
    delete topBar_.data();
    // If the view has gone first, its children went with it and both pointers are null; deleting
    // null does nothing.
    delete overlay_.data();
  }

  QuickPasteTopBar& topBar() const override { return *topBar_; }

  // A new filter: the tab shows it, open previews close and the cards reload from their
  // start. Cards of that filter already shown (a showing loads the default tab's) stay.
  void selectFilter(AppModel& model, const QuickPasteCategoryFilter& filter) {
    // The filter is stored before the check below can return, because the search services and the
    // editor read it even when no cards are reloaded.
    if (filter != filter_) {
      filter_ = filter;
      tabs_->setActiveFilter(filter);
    }
    // This is the filter of the cards, not of the tab, and the two can differ. If the tab stands
    // on a custom category while a showing has loaded the default one, choosing the default moves
    // the tab above and stops here, as its cards are already there.
    if (model.quickPaste().quickPasteCurrentFilter() == filter) return;
    model.quickPastePanel().hidePreviews();
    // The old index belongs to the old cards: position 7 would mean nothing in a category that
    // holds 3.
    model.quickPaste().selectedIndex.set(0);
    // The text typed for the clipboard search carries over to the new category: the reload takes
    // the controller's query together with the new filter.
    if (QuickPastePaging* paging = model.quickPasteData().paging())
      paging->reloadQuickPasteItems(controller_.clipboardSearchQuery(), filter_, std::nullopt,
                                    true);
  }

  void installCategoryEditor(QuickPastePanelView& view, AppModel& model) {
    QuickPastePanelFlowState& flow = model.quickPasteData().panelFlowState();
    const auto listed = [&model] {
      QList<CategoryTabEntry> entries;
      for (const QuickPasteCustomCategory& c : model.quickPaste().quickPasteCustomCategories())
        entries << CategoryTabEntry{c.id, c.name};
      return entries;
    };
    // Finds the category by id when it is needed, so renaming and deleting work on it as it is
    // stored now. If it has gone in the meantime the result is empty and the action does nothing.
    const auto stored = [&model](const QUuid& id) -> std::optional<QuickPasteCustomCategory> {
      for (const QuickPasteCustomCategory& c : model.quickPaste().quickPasteCustomCategories())
        if (c.id == id) return c;
      return std::nullopt;
    };
    CustomCategoryEditor::Services s;
    s.categories = listed;
    s.nameExists = [&model](const QString& name, std::optional<QUuid> excluding) {
      QuickPasteCustomCategories* categories = model.quickPasteData().customCategories();
      // While the custom categories are not available no name counts as taken; creating then
      // returns no id, so nothing is stored under it.
      return categories && categories->quickPasteCustomCategoryNameExists(name, excluding);
    };
    s.create = [&model](const QString& name) -> std::optional<QUuid> {
      QuickPasteCustomCategories* categories = model.quickPasteData().customCategories();
      if (!categories) return std::nullopt;
      const auto created = categories->createQuickPasteCustomCategory(name);
      return created ? std::optional(created->id) : std::nullopt;
    };
    s.rename = [&model, stored](const QUuid& id, const QString& name) {
      if (QuickPasteCustomCategories* categories = model.quickPasteData().customCategories())
        if (const auto category = stored(id))
          categories->renameQuickPasteCustomCategory(*category, name);
    };
    s.remove = [&model, stored](const QUuid& id, bool withItems) {
      if (QuickPasteCustomCategories* categories = model.quickPasteData().customCategories())
        if (const auto category = stored(id))
          categories->deleteQuickPasteCustomCategory(*category, withItems);
    };
    s.activeFilter = [this] { return filter_; };
    // A choice made by the editor is a full selection: it moves the tab, closes previews and
    // reloads the cards, as a click on a tab does.
    s.setActiveFilter = [this, &model](const QuickPasteCategoryFilter& f) {
      selectFilter(model, f);
    };
    s.closeRecentAppsDrawer = [&model] { model.quickPaste().recentAppsDrawerVisible.set(false); };
    s.setEditorVisible = [&flow](bool v) { flow.isQuickPasteCustomCategoryEditorVisible.set(v); };
    editor_ = std::make_unique<CustomCategoryEditor>(std::move(s));
    // The overlay holds a reference to the editor and is the context of the connections below, so
    // these end with it. The destructor deletes it while editor_ is still alive.
    auto* overlay = new CustomCategoryOverlay(*editor_, &view);
    overlay_ = overlay;
    view.hostCategoryOverlay(overlay);
    // Nothing passed means a new category; the rename request below passes the id of the one to
    // edit.
    QObject::connect(tabs_, &CategoryTabsView::createRequested, overlay,
                     [this] { editor_->presentEditor({}); });
    QObject::connect(tabs_, &CategoryTabsView::renameRequested, overlay,
                     [this](const QUuid& id) { editor_->presentEditor({id}); });
    QObject::connect(tabs_, &CategoryTabsView::deleteRequested, overlay,
                     [this, listed](const QUuid& id) {
                       // The request brings only an id, but the deletion card needs the whole
                       // entry, name included. An id that is no longer listed opens no card.
                       for (const CategoryTabEntry& c : listed())
                         if (c.id == id) editor_->presentDeletion(c);
                     });
    QObject::connect(editor_.get(), &CustomCategoryEditor::changed, overlay, [this, &view] {
      // The view's state also holds the toolbar tooltip. Reading it, setting two fields and
      // writing it back leaves the rest as it was.
      QuickPastePanelViewState state = view.state();
      state.showsCategoryEditor = editor_->editor().has_value();
      state.showsCategoryDeletion = editor_->pendingDeletion().has_value();
      view.setState(state);
    });
    // Hiding the panel closes both cards.
    model.quickPaste().panelShown.observe(overlay, [this, &model] {
      if (!model.quickPaste().panelShown()) editor_->panelHidden();
    });
  }

  // The hovered tool's tooltip, drawn by the panel under the button, kept inside its edges.
  static void installToolbarTooltip(QuickPastePanelView& view, QuickPasteToolsStrip* tools,
                                    QuickPastePanelFlowState& flow) {
    QObject::connect(
        tools, &QuickPasteToolsStrip::hoveredActionChanged, &view, [&view, tools, &flow] {
          QuickPastePanelViewState state = view.state();
          // Cleared first, so leaving the tools, or hovering one without tooltip content, writes
          // back a state with no tooltip and takes the old one down.
          state.toolbarTooltip.reset();
          const auto action = tools->hoveredAction();
          const auto content = tools->tooltip();
          if (action && content) {
            QWidget* button = tools->button(*action);
            // The middle of the button in the view's coordinates: a button 30 wide that starts at
            // 200 gives 215.
            const double x = button->mapTo(&view, QPointF(button->width() / 2.0, 0)).x();
            // That centre may be too close to an edge. A tooltip 100 wide centred at 20 would
            // begin at -30, so the centre is clamped using the measured width and the panel's
            // width.
            state.toolbarTooltip = QuickPasteToolbarTooltipState{
                int(*action), content->title, content->shortcut,
                QuickPasteTopBarLayout::clampedTooltipCenterX(
                    x, QuickPasteTopBarLayout::tooltipWidth(*content, interfaceFont(12)),
                    flow.quickPastePanelWidth())};
          }
          view.setState(state);
        });
  }

  // Called in the constructor before topBar_ is set. This works because the menu action reads
  // topBar_ through `this` when it is clicked, not when it is made.
  QuickPasteToolsStrip::Actions toolActions(AppModel& model) {
    QuickPasteToolsStrip::Actions actions;
    actions.closeRecentAppsDrawer = [&model] {
      model.quickPaste().recentAppsDrawerVisible.set(false);
    };
    actions.perform = [&model](QuickPasteToolbarAction action) {
      if (QuickPastePanelFlows* flows = model.quickPasteData().panelFlows())
        flows->performQuickPasteToolbarAction(action);
    };
    actions.resume = [&model] { model.recording().resume(); };
    // The menu is a child window of the panel, so clicks in it count as inside the panel.
    actions.openOverflowMenu = [this, &model] {
      model.quickPaste().recentAppsDrawerVisible.set(false);
      QMenu* menu = buildQuickPasteOverflowMenu(overflowActions(model), topBar_);
      // The hold comes before popup(), which returns at once while the menu stays open, so the
      // panel is held from the menu's first moment.
      holdPanelWhileOpen(model, menu);
      menu->popup(QCursor::pos());
    };
    return actions;
  }

  // Static on purpose of its captures: the callbacks hold references to the model and its flow
  // state only, and do not need the installation to be alive.
  static QuickPasteOverflowMenuActions overflowActions(AppModel& model) {
    QuickPasteOverflowMenuActions a;
    QuickPastePanelFlowState& flow = model.quickPasteData().panelFlowState();
    a.isPinnedDisplay = [&flow] { return flow.isQuickPastePinnedDisplay(); };
    a.isLockArmed = [&model] { return model.quickPasteLockArmed(); };
    a.showUnlockRequiredToast = [&model] {
      Q_EMIT model.events().quickPasteStatusToastRequested(
          AppLocalization::currentString(QStringLiteral("请先解锁后继续使用 Olvu。")), true);
    };
    a.closeRecentAppsDrawer = [&model] { model.quickPaste().recentAppsDrawerVisible.set(false); };
    a.pauseRecording = [&model](RecordingPauseChoice choice) {
      // Indexed by the number of the choice, so the entries must keep the order of
      // RecordingPauseChoice. A new choice needs its preset added here at the same position.
      static constexpr ClipboardRecordingPausePreset presets[] = {
          ClipboardRecordingPausePreset::Indefinite, ClipboardRecordingPausePreset::OneMinute,
          ClipboardRecordingPausePreset::TenMinutes, ClipboardRecordingPausePreset::ThirtyMinutes,
          ClipboardRecordingPausePreset::OneHour};
      model.recording().pause(presets[int(choice)]);
    };
    a.togglePinnedDisplay = [&model] {
      if (QuickPastePanelFlows* flows = model.quickPasteData().panelFlows())
        flows->toggleQuickPastePinnedDisplay();
    };
    a.armLock = [&model] { model.quickPasteLock().armQuickPasteLock(); };
    // Posted as a notification, so nothing of the model is captured; whoever listens for this name
    // opens the settings.
    a.openGeneralSettings = [] {
      NotificationCenter::defaultCenter().post(QStringLiteral("OpenSettings"));
    };
    a.openTutorial = [&model] {
      // The browser comes in front: the panel goes down first.
      if (QuickPastePanelFlows* flows = model.quickPasteData().panelFlows())
        flows->hideQuickPastePanel(QStringLiteral("quick-paste-open-tutorial"));
      QDesktopServices::openUrl(QUrl(QString::fromLatin1(kTutorialUrl)));
    };
    a.recommend = [&model] {
      // The recommendation is shared as any text item is: the share menu at the pointer.
      ClipboardItem recommendation;
      recommendation.setContentType(ClipboardContentType::Text);
      // Put together at each use, so the sentence follows the language in force. The link is not
      // translated and stands on a line of its own.
      recommendation.plainText =
          AppLocalization::string(
              QStringLiteral("推荐你试试 Olvu：剪贴板、截图和 Olvu 助理都放在一个轻量工具里。"),
              model.interfaceLanguagePreference()) +
          QLatin1Char('\n') + QString::fromLatin1(kProductUrl);
      model.quickPastePanel().showSharePicker(recommendation);
    };
    a.askToQuit = [&model, &flow] {
      // Set before the panel is shown, so the panel comes up with the question already in its
      // state. With no flows yet, only the flag is set.
      flow.quickPasteShowsQuitConfirmation.set(true);
      if (QuickPastePanelFlows* flows = model.quickPasteData().panelFlows())
        flows->showQuickPastePanel();
    };
    return a;
  }
  QuickPasteSearchController& searchController() const override { return controller_; }
  // With the default tab chosen and its cards already loaded this changes nothing, so it can be
  // called again freely.
  void showDefaultCategory() override {
    selectFilter(model_, QuickPasteCategoryFilter::defaultValue());
  }

private:
  AppModel& model_;
  // Members are built in the order they are declared: the services take a reference to this
  // filter, and the controller takes the services. Destruction runs the other way round, so the
  // controller goes before what it calls. Keep the three in this order.
  QuickPasteCategoryFilter filter_ = QuickPasteCategoryFilter::defaultValue();
  Published<bool> modelUpdateReady_{false};
  ModelSearchServices services_;
  // Mutable because searchController() is const and yet hands out a reference through which
  // callers may change it.
  mutable QuickPasteSearchController controller_;
  QPointer<QuickPasteTopBar> topBar_;
  CategoryTabsView* tabs_ = nullptr;
  std::unique_ptr<CustomCategoryEditor> editor_;
  QPointer<CustomCategoryOverlay> overlay_;
  // Reads the controller: goes before it.
  std::unique_ptr<QuickPasteSearchOverlaysInstallation> overlays_;
  QPointer<QuickPasteRowModeToggleButton> rowToggle_;
  QList<QUuid> shownFolderIDs_;
  // Tells "no list taken yet" from "a list was taken and held no folders": shownFolderIDs_ is
  // empty in both cases.
  bool watchedScopes_ = false;
};

} // namespace

// The result keeps references to the view's parts and to the model, so the model must outlive it.
// It must itself be kept for as long as the bar is in use, since destroying it deletes the bar.
std::unique_ptr<QuickPasteTopBarInstallation>
installQuickPasteTopBar(QuickPastePanelView& view, AppModel& model,
                        QuickPasteTopBarServices services) {
  return std::make_unique<Installation>(view, model, std::move(services));
}

} // namespace olvu
