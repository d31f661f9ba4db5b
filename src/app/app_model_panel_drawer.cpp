// The recent-apps drawer beside the panel: the model's flag says whether it is up; whenever
// it goes down (the key map's Escape, a search-mode switch, the panel hiding) the drawer
// folds away.
#include "app/app_model.h"
#include "app/app_model_panel.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/panel/quick_paste_recent_apps_drawer_panel_controller.h"

namespace olvu {

void AppModelPanel::installRecentAppsDrawer() {
  drawer_ = std::make_unique<QuickPasteRecentAppsDrawerPanelController>(model_.clock());
  QuickPasteState& state = model_.quickPaste();
  const auto foldAway = [this, &state] {
    if (!state.recentAppsDrawerVisible() || !state.panelShown()) drawer_->hide(true);
  };
  state.recentAppsDrawerVisible.observe(drawer_.get(), foldAway);
  state.panelShown.observe(drawer_.get(), foldAway);
}

} // namespace olvu
