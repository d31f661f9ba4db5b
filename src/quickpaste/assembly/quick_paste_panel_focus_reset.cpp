#include "quickpaste/assembly/quick_paste_panel_focus_reset.h"

#include "foundation/published.h"
#include "lock/quick_paste_lock.h"
#include "quickpaste/assembly/quick_paste_top_bar_installation.h"
#include "quickpaste/cards/quick_paste_card_grid.h"
#include "quickpaste/data/quick_paste_inline_results.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_search_mode_switch.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/searchbar/quick_paste_search_bar.h"
#include "quickpaste/searchbar/quick_paste_search_controller.h"
#include "quickpaste/searchbar/quick_paste_search_field.h"
#include "quickpaste/searchbar/quick_paste_top_bar.h"

#include <QMetaObject>
#include <QPointer>

namespace olvu {

namespace {

using Inputs = QuickPastePanelFocusResetInputs;

// The search field has the keyboard unless the lock is armed: keys the locked panel leaves
// alone must not be typed into a search behind the lock.
void focusSearchUnlessLocked(const Inputs& in, QuickPasteTopBarInstallation& topBar) {
  QuickPasteSearchField* field = topBar.topBar().searchBar()->field();
  if (!field) return;
  if (in.lockArmed())
    field->clearFocus();
  else
    field->setFocus(Qt::OtherFocusReason);
}

void resetPanel(const Inputs& in, QuickPasteTopBarInstallation& topBar, QuickPasteCardGrid& grid) {
  QuickPasteState& state = in.state;
  topBar.searchController().resetForShowing();
  focusSearchUnlessLocked(in, topBar);
  topBar.showDefaultCategory();
  // Another mode starts clear, as any switch does; the panel is just shown, so it does not slide.
  if (QuickPastePanelFlows* flows = in.flows ? in.flows() : nullptr) {
    QuickPasteSearchModeSwitch& modes = flows->searchModes();
    modes.switchQuickPasteSearchModeClearingSearch(modes.defaultQuickPasteSearchMode(),
                                                   QuickPasteSearchModeLayoutAnimation::Suppressed);
  }
  in.flow.isQuickPasteRecentApplicationsStripVisible.set(false);
  QuickPasteInlineResults& results = in.inlineResults;
  results.selectedFileResultID.set(std::nullopt);
  results.fileResultIDs.set({});
  results.fileResultURLsByID.set({});
  results.clearApplicationResults();
  if (in.hideRecentAppsDrawer) in.hideRecentAppsDrawer();
  state.selectedIndex.set(0);
  grid.refreshPermissionPrompt();
  state.scrollToFirstTick.set(state.scrollToFirstTick() + 1);
  grid.bumpFileCheckTrigger();
}

// The search takes the keyboard back a turn later, once what asked for it is done with.
void focusSearchSoon(QObject* bar, const Inputs& in, QuickPasteTopBarInstallation& topBar) {
  QMetaObject::invokeMethod(
      bar, [in, &topBar] { focusSearchUnlessLocked(in, topBar); }, Qt::QueuedConnection);
}

} // namespace

void installQuickPastePanelFocusReset(const Inputs& in, QuickPasteTopBarInstallation& topBar,
                                      QuickPasteCardGrid& grid) {
  // The top bar's widgets go with the installation: a reset still queued then never runs.
  QObject* bar = &topBar.topBar();
  QPointer<QuickPasteCardGrid> cards(&grid);
  QObject::connect(&in.flow, &QuickPastePanelFlowState::focusRequested, bar,
                   [bar, cards, in, &topBar] {
                     QMetaObject::invokeMethod(
                         bar,
                         [cards, in, &topBar] {
                           if (cards) resetPanel(in, topBar, *cards);
                         },
                         Qt::QueuedConnection);
                   });
  QObject::connect(&in.lockArmed, &PublishedSignal::changed, bar,
                   [in, &topBar] { focusSearchUnlessLocked(in, topBar); });
  // A search character deleted from the keyboard, or an unlock: the field takes the keyboard
  // back once the key or the unlock is done with.
  QObject::connect(&in.lock.searchRefocusTick, &PublishedSignal::changed, bar,
                   [bar, in, &topBar] { focusSearchSoon(bar, in, topBar); });
  // The launch-at-login invitation held the keyboard while it showed; the search takes it back.
  QObject::connect(&in.showsLaunchAtLoginPrompt, &PublishedSignal::changed, bar,
                   [bar, in, &topBar] {
                     if (!in.showsLaunchAtLoginPrompt()) focusSearchSoon(bar, in, topBar);
                   });
  // The password dialog of an unlock attempt went (unlocked, refused or cancelled): the
  // window manager gave the keyboard to the application behind it, so the panel asks for it
  // back, a turn later, after the dialog's own hide.
  QObject::connect(&in.lock.unlockInProgress, &PublishedSignal::changed, bar, [bar, in] {
    if (in.lock.unlockInProgress()) return;
    QMetaObject::invokeMethod(
        bar,
        [in] {
          if (QuickPastePanelFlows* flows = in.flows ? in.flows() : nullptr)
            flows->returnKeyboardToPanel();
        },
        Qt::QueuedConnection);
  });
}

} // namespace olvu
