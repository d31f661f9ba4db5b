/*
 * Connects the hot-key targets to the fullscreen browser: visibility is read from the QuickPaste
 * state, while showing and hiding go through the panel flows.
 */
#include "app/app_model.h"
#include "app/app_model_hot_key_targets.h"
#include "app/quick_paste_data_feature.h"
#include "quickpaste/data/quick_paste_fullscreen_browser_flow.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_state.h"

namespace olvu {

bool AppModelHotKeyTargets::isQuickPasteFullscreenBrowserVisible() {
  return model_.quickPaste().fullscreenBrowserVisible();
}

// The panel flows may be absent; the call then does nothing and reports nothing.
void AppModelHotKeyTargets::showQuickPasteFullscreenBrowser() {
  if (QuickPastePanelFlows* flows = model_.quickPasteData().panelFlows())
    flows->fullscreenBrowser().showQuickPasteFullscreenBrowser();
}

void AppModelHotKeyTargets::hideQuickPasteFullscreenBrowser(bool animated) {
  if (QuickPastePanelFlows* flows = model_.quickPasteData().panelFlows())
    flows->fullscreenBrowser().hideQuickPasteFullscreenBrowser(animated);
}

} // namespace olvu
