#include "quickpaste/assembly/quick_paste_recent_apps_drawer.h"

#include "platform/panel_window_system.h"
#include "quickpaste/data/quick_paste_panel_flow_state.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/panel/keyable_panel.h"
#include "quickpaste/panel/quick_paste_recent_apps_drawer_panel_controller.h"

namespace olvu {

QuickPasteRecentAppsDrawer::QuickPasteRecentAppsDrawer(QuickPasteState& state,
                                                       QuickPastePanelFlowState* flow, Hooks hooks)
    : state_(state), flow_(flow), hooks_(std::move(hooks)) {}

QuickPasteRecentAppsDrawer::~QuickPasteRecentAppsDrawer() = default;

void QuickPasteRecentAppsDrawer::install(Clock& clock, PanelWindowSystem* windowSystem) {
  windowSystem_ = windowSystem;
  drawer_ = std::make_unique<QuickPasteRecentAppsDrawerPanelController>(clock);
  // Callers that lower the flag themselves get the whole closing too.
  state_.recentAppsDrawerVisible.observe(drawer_.get(), [this, wasUp = false]() mutable {
    const bool up = state_.recentAppsDrawerVisible();
    if (wasUp && !up && !hiding_) release(state_.panelShown());
    wasUp = up;
  });
  state_.panelShown.observe(drawer_.get(), [this] {
    if (!state_.panelShown()) hide(false);
  });
}

void QuickPasteRecentAppsDrawer::hide(bool animated) {
  if (!state_.recentAppsDrawerVisible() && !(drawer_ && drawer_->isVisible())) return;
  hiding_ = true;
  state_.recentAppsDrawerVisible.set(false);
  hiding_ = false;
  release(animated);
}

void QuickPasteRecentAppsDrawer::release(bool animated) {
  if (flow_) flow_->isQuickPasteRecentAppsEditing.set(false);
  if (hooks_.clearBrowser) hooks_.clearBrowser();
  if (drawer_) drawer_->hide(animated);
  if (hooks_.releaseApplications) hooks_.releaseApplications();
}

void QuickPasteRecentAppsDrawer::focus() {
  const bool visible = drawer_ && drawer_->isVisible();
  if (!state_.recentAppsDrawerVisible() && !visible) return;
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
