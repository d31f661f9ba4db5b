// The recent-apps drawer beside the panel: the model's flag says whether it is up. Whenever
// it goes down (the key map's Escape, a search-mode switch, a top-bar action, the panel
// hiding) the drawer folds away and the applications browser lets go of what it loaded.
#include "app/app_model.h"
#include "app/quick_paste_panel_assembly.h"
#include "features/applications/applications_feature.h"
#include "features/applications/file_search_installer.h"
#include "platform/panel_window_system.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/panel/keyable_panel.h"
#include "quickpaste/panel/quick_paste_recent_apps_drawer_panel_controller.h"
#include "search/applications_browser_state.h"

namespace olvu {

void QuickPastePanelAssembly::installRecentAppsDrawer() {
  drawer_ = std::make_unique<QuickPasteRecentAppsDrawerPanelController>(model_.clock());
  QuickPasteState& state = model_.quickPaste();
  // Callers that lower the flag themselves get the whole closing too.
  state.recentAppsDrawerVisible.observe(drawer_.get(), [this, &state, wasUp = false]() mutable {
    const bool up = state.recentAppsDrawerVisible();
    if (wasUp && !up && !hidingRecentAppsDrawer_) releaseRecentAppsDrawer(state.panelShown());
    wasUp = up;
  });
  state.panelShown.observe(drawer_.get(), [this, &state] {
    if (!state.panelShown()) hideRecentAppsDrawer(false);
  });
}

void QuickPastePanelAssembly::hideRecentAppsDrawer(bool animated) {
  QuickPasteState& state = model_.quickPaste();
  if (!state.recentAppsDrawerVisible() && !(drawer_ && drawer_->isVisible())) return;
  hidingRecentAppsDrawer_ = true;
  state.recentAppsDrawerVisible.set(false);
  hidingRecentAppsDrawer_ = false;
  releaseRecentAppsDrawer(animated);
}

void QuickPastePanelAssembly::releaseRecentAppsDrawer(bool animated) {
  if (data_) data_->panelFlowState().isQuickPasteRecentAppsEditing.set(false);
  ApplicationsFeature& applications = model_.applications();
  applications.browser().clearSearchAndSelection();
  if (drawer_) drawer_->hide(animated);
  applications.releaseInstalledApplications();
  if (FileSearchInstaller* search = applications.fileSearch()) {
    InstalledApplicationsRefresh& refresh = search->installedApplicationsRefresh();
    refresh.forgetLastRefresh();
    // Launching, the strip and the ⌃⌥X launcher find applications through the list: it is
    // scanned again now, in the background, rather than at the next opening.
    refresh.refresh(false);
  }
}

void QuickPastePanelAssembly::focusRecentAppsDrawer() {
  const bool visible = drawer_ && drawer_->isVisible();
  if (!model_.quickPaste().recentAppsDrawerVisible() && !visible) return;
  // Nothing presented: an empty window is nothing to type into.
  if (!drawer_ || !drawer_->hasPresentation()) return;
  // Ordered front whether or not it shows, then given the keyboard (Tab came from a key, so
  // the window manager lets the activation through).
  QWidget* panel = drawer_->panel();
  panel->show();
  panel->raise();
  if (windowSystem_ && panel->windowHandle())
    windowSystem_->activate(panel->windowHandle(), 0);
  else
    panel->activateWindow();
}

} // namespace olvu
