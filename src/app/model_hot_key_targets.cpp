/*
 * Forwards each hot-key request to the feature or panel of the model that carries it out, keeping
 * no state of its own. Targets are looked up on every call, so one that appears or goes away later
 * is respected. The notebook and stack features must be registered with the model, as they are
 * used without a check; the screenshot feature, the panel flows and the applications launcher may
 * be absent, and a request to them is then dropped.
 */
#include "app/model_hot_key_targets.h"

#include "app/app_hot_keys.h"
#include "app/app_model.h"
#include "app/quick_paste_data_feature.h"
#include "app/quick_paste_panel_assembly.h"
#include "features/applications/applications_feature.h"
#include "features/launcher/recent_applications_launcher_controller.h"
#include "features/notebook/notebook_feature.h"
#include "features/stack/stack_feature.h"
#include "lock/quick_paste_lock.h"
#include "quickpaste/data/quick_paste_fullscreen_browser_flow.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_state.h"
#include "screenshot/feature/screenshot_capture_feature.h"

namespace olvu {

bool AppModelHotKeyTargets::isCalculatorWindowVisible() {
  return model_.feature<NotebookFeature>()->isCalculatorPanelVisible();
}

void AppModelHotKeyTargets::showCalculatorWindow() {
  model_.feature<NotebookFeature>()->showCalculatorWindow();
}

void AppModelHotKeyTargets::hideCalculatorWindow() {
  model_.feature<NotebookFeature>()->hideCalculatorWindow();
}

// The screenshot feature is added separately from the model's own features, so a model without it
// ignores the press.
void AppModelHotKeyTargets::startCapture() {
  if (auto* screenshots = model_.feature<ScreenshotCaptureFeature>()) screenshots->startCapture();
}

// The stack feature can exist before or without its panel controller; this tells the two cases
// apart.
bool AppModelHotKeyTargets::hasStackPanel() {
  return model_.feature<StackFeature>()->stackPanelController() != nullptr;
}

// Read from the feature's published state, not from the panel window, so it needs no controller.
bool AppModelHotKeyTargets::isStackPanelVisible() {
  return model_.feature<StackFeature>()->state().panelVisible();
}

void AppModelHotKeyTargets::showStackPanel() {
  model_.feature<StackFeature>()->showStackPanel();
}

void AppModelHotKeyTargets::toggleStackPanel() {
  model_.feature<StackFeature>()->toggleStackPanel();
}

// Closing is a hide on the feature, the counterpart of showStackPanel.
void AppModelHotKeyTargets::closeStackPanel() {
  model_.feature<StackFeature>()->hideStackPanel();
}

// Visibility comes from the QuickPaste state and can be answered even when there are no panel
// flows, while showing and hiding need them.
bool AppModelHotKeyTargets::isQuickPasteFullscreenBrowserVisible() {
  return model_.quickPaste().fullscreenBrowserVisible();
}

void AppModelHotKeyTargets::showQuickPasteFullscreenBrowser() {
  if (QuickPastePanelFlows* flows = model_.quickPasteData().panelFlows())
    flows->fullscreenBrowser().showQuickPasteFullscreenBrowser();
}

void AppModelHotKeyTargets::hideQuickPasteFullscreenBrowser(bool animated) {
  if (QuickPastePanelFlows* flows = model_.quickPasteData().panelFlows())
    flows->fullscreenBrowser().hideQuickPasteFullscreenBrowser(animated);
}

// A missing launcher counts as not visible, so a caller that toggles on this answer goes on to the
// show call, which then does nothing.
bool AppModelHotKeyTargets::isRecentApplicationsLauncherVisible() {
  auto* launcher = model_.applications().recentApplicationsLauncherController();
  return launcher && launcher->isVisible();
}

void AppModelHotKeyTargets::showRecentApplicationsLauncher() {
  // The press's server time lets the window manager hand the launcher the focus.
  if (auto* launcher = model_.applications().recentApplicationsLauncherController())
    launcher->show(model_.hotKeys().manager().lastTriggerServerTime());
}

void AppModelHotKeyTargets::hideRecentApplicationsLauncher() {
  if (auto* launcher = model_.applications().recentApplicationsLauncherController())
    launcher->hide();
}

// The press's server time is handed in by the caller here, whereas the launcher above reads the
// last trigger's time from the hot-key manager.
void AppModelHotKeyTargets::toggleQuickPastePanel(quint32 pressServerTime) {
  model_.quickPastePanel().togglePanel(pressServerTime);
}

void AppModelHotKeyTargets::showQuickPasteLockNotice() {
  // The panel shows the lock card over no history while the lock is armed.
  model_.quickPastePanel().showPanel();
}

void AppModelHotKeyTargets::hideQuickPastePanel(const QString& reason) {
  model_.quickPastePanel().hidePanel(reason);
}

// This only arms the lock; no target here releases it.
void AppModelHotKeyTargets::armQuickPasteLock() {
  model_.quickPasteLock().armQuickPasteLock();
}

} // namespace olvu
