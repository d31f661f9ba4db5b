#include "app/quick_paste_panel_focus_reset.h"

#include "app/app_model.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/quick_paste_top_bar_installer.h"
#include "features/applications/applications_feature.h"
#include "lock/quick_paste_lock.h"
#include "quickpaste/cards/quick_paste_card_grid.h"
#include "quickpaste/data/quick_paste_inline_results.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_search_mode_switch.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/searchbar/quick_paste_search_bar.h"
#include "quickpaste/searchbar/quick_paste_search_controller.h"
#include "quickpaste/searchbar/quick_paste_search_field.h"
#include "quickpaste/searchbar/quick_paste_top_bar.h"

#include <QMetaObject>
#include <QPointer>

namespace olvu {

namespace {

// The search field has the keyboard unless the lock is armed: keys the locked panel leaves
// alone must not be typed into a search behind the lock.
void focusSearchUnlessLocked(AppModel& model, QuickPasteTopBarInstallation& topBar) {
  QuickPasteSearchField* field = topBar.topBar().searchBar()->field();
  if (!field) return;
  if (model.quickPasteLockArmed())
    field->clearFocus();
  else
    field->setFocus(Qt::OtherFocusReason);
}

void resetPanel(AppModel& model, QuickPasteTopBarInstallation& topBar, QuickPasteCardGrid& grid) {
  QuickPastePanelFlowState& flow = model.quickPasteData().panelFlowState();
  QuickPasteState& state = model.quickPaste();
  topBar.searchController().resetForShowing();
  focusSearchUnlessLocked(model, topBar);
  topBar.showDefaultCategory();
  // Another mode starts clear, as any switch does; the panel is just shown, so it does not slide.
  if (QuickPastePanelFlows* flows = model.quickPasteData().panelFlows()) {
    QuickPasteSearchModeSwitch& modes = flows->searchModes();
    modes.switchQuickPasteSearchModeClearingSearch(modes.defaultQuickPasteSearchMode(),
                                                   QuickPasteSearchModeLayoutAnimation::Suppressed);
  }
  flow.isQuickPasteRecentApplicationsStripVisible.set(false);
  QuickPasteInlineResults& results = model.applications().inlineResults();
  results.selectedFileResultID.set(std::nullopt);
  results.fileResultIDs.set({});
  results.fileResultURLsByID.set({});
  results.clearApplicationResults();
  model.quickPastePanel().hideRecentAppsDrawer(false);
  state.selectedIndex.set(0);
  grid.refreshPermissionPrompt();
  state.scrollToFirstTick.set(state.scrollToFirstTick() + 1);
  grid.bumpFileCheckTrigger();
}

} // namespace

void installQuickPastePanelFocusReset(AppModel& model, QuickPasteTopBarInstallation& topBar,
                                      QuickPasteCardGrid& grid) {
  QuickPastePanelFlowState& flow = model.quickPasteData().panelFlowState();
  // The top bar's widgets go with the installation: a reset still queued then never runs.
  QObject* bar = &topBar.topBar();
  QPointer<QuickPasteCardGrid> cards(&grid);
  QObject::connect(&flow, &QuickPastePanelFlowState::focusRequested, bar,
                   [bar, cards, &model, &topBar] {
                     QMetaObject::invokeMethod(
                         bar,
                         [cards, &model, &topBar] {
                           if (cards) resetPanel(model, topBar, *cards);
                         },
                         Qt::QueuedConnection);
                   });
  QObject::connect(&model.quickPasteLockArmed, &PublishedSignal::changed, bar,
                   [&model, &topBar] { focusSearchUnlessLocked(model, topBar); });
  // A search character deleted from the keyboard, or an unlock: the field takes the keyboard
  // back once the key or the unlock is done with.
  QObject::connect(&model.quickPasteLock().searchRefocusTick, &PublishedSignal::changed, bar,
                   [bar, &model, &topBar] {
                     QMetaObject::invokeMethod(
                         bar, [&model, &topBar] { focusSearchUnlessLocked(model, topBar); },
                         Qt::QueuedConnection);
                   });
  // The launch-at-login invitation held the keyboard while it showed; the search takes it back.
  QObject::connect(&model.quickPasteShowsLaunchAtLoginPrompt, &PublishedSignal::changed, bar,
                   [bar, &model, &topBar] {
                     if (model.quickPasteShowsLaunchAtLoginPrompt()) return;
                     QMetaObject::invokeMethod(
                         bar, [&model, &topBar] { focusSearchUnlessLocked(model, topBar); },
                         Qt::QueuedConnection);
                   });
  // The password dialog of an unlock attempt went (unlocked, refused or cancelled): the
  // window manager gave the keyboard to the application behind it, so the panel asks for it
  // back, a turn later, after the dialog's own hide.
  QObject::connect(&model.quickPasteLock().unlockInProgress, &PublishedSignal::changed, bar,
                   [bar, &model] {
                     if (model.quickPasteLock().unlockInProgress()) return;
                     QMetaObject::invokeMethod(
                         bar,
                         [&model] {
                           if (QuickPastePanelFlows* flows = model.quickPasteData().panelFlows())
                             flows->returnKeyboardToPanel();
                         },
                         Qt::QueuedConnection);
                   });
}

} // namespace olvu
