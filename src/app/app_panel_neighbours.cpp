/*
 * Answers the QuickPaste panel's questions and requests by forwarding them to the application
 * model, its features, the application delegate and Qt. Nothing is cached: visibility, the sound
 * setting and the volume are read at the time of the call, so a changed setting counts from the
 * next call. The object stores just a reference to the model and a plain pointer to the sound
 * player, and both must outlive it.
 */
#include "app/app_panel_neighbours.h"
#include "features/stack/stack_feature.h"

#include "app/app_delegate.h"
#include "app/app_model.h"
#include "app/item_preview_services.h"
#include "app/launch_at_login_controller.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/quick_paste_sound_player.h"
#include "features/notebook/notebook_feature.h"
#include "features/pinned/pinned_windows_feature.h"
#include "quickpaste/commands/materialized_image_files.h"

#include <QApplication>
#include <QWidget>

namespace olvu {

// The sound player is not owned and may be null, in which case the show-up sound is skipped.
AppModelPanelNeighbours::AppModelPanelNeighbours(AppModel& model, QuickPasteSoundPlayer* sound)
    : model_(model), sound_(sound) {}

bool AppModelPanelNeighbours::isMainWindowVisible() const {
  // The settings window is the main window; it is a top-level widget that is not a panel.
  const QWidgetList windows = QApplication::topLevelWidgets();
  // The type is compared for equality, because tool windows, dialogs and popups also carry the
  // Qt::Window bit. A visible Qt::Tool window thus fails the test, as does a plain window marked
  // to show without activating.
  return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
    return window->isVisible() && window->windowType() == Qt::Window &&
           !window->testAttribute(Qt::WA_ShowWithoutActivating);
  });
}

bool AppModelPanelNeighbours::isStackPanelVisible() const {
  return model_.feature<StackFeature>()->state().panelVisible();
}

void AppModelPanelNeighbours::showStackPanel() {
  // The tool strip's button is one more caller of the stack's one toggle.
  model_.feature<StackFeature>()->toggleStackPanel();
}

void AppModelPanelNeighbours::showCalculatorWindow() {
  model_.feature<NotebookFeature>()->showCalculatorWindow();
}

void AppModelPanelNeighbours::activateApplicationIgnoringOtherApps() {
  // Activation of Olvu's windows goes through the window manager (_NET_ACTIVE_WINDOW),
  // which the flows ask for with the panel's own window.
}

void AppModelPanelNeighbours::terminateWithoutRelaunch() {
  // The deadline is cleared before quitting so that nothing running during shutdown still finds
  // one set. quit() only asks the event loop to end, so control returns to the caller afterwards.
  if (AppDelegate* delegate = AppDelegate::shared())
    delegate->systemPermissionRelaunchDeadline.reset();
  QCoreApplication::quit();
}

void AppModelPanelNeighbours::playShowupSound() {
  if (sound_ && model_.enableQuickPasteSound()) sound_->play(model_.quickPasteSoundVolume());
}

void AppModelPanelNeighbours::scheduleLaunchAtLoginPromptIfNeeded() {
  model_.launchAtLoginController().schedulePromptIfNeeded();
}

void AppModelPanelNeighbours::cancelLaunchAtLoginPrompt() {
  model_.launchAtLoginController().cancelPrompt();
}

void AppModelPanelNeighbours::runDailyTemporaryImageCleanupIfNeeded() {
  model_.previews().imageFiles().runDailyCleanupIfNeeded();
}

void AppModelPanelNeighbours::cancelMaterializedImagePathTasks() {
  model_.previews().imageFiles().cancelAll();
}

void AppModelPanelNeighbours::pinItem(const ClipboardItem& item,
                                      const std::optional<QRectF>& frame) {
  // Without a pinned windows feature the request is dropped silently. An empty frame is passed on
  // as it is, leaving the placement to the feature.
  if (auto* pinned = model_.feature<PinnedWindowsFeature>()) pinned->pinItem(item, frame);
}

void AppModelPanelNeighbours::pinImage(const QImage& image, const QSize& pixelSize,
                                       const QByteArray& pngData,
                                       const std::optional<QRectF>& frame,
                                       const std::optional<PinnedImageDownloadPayload>& payload) {
  if (auto* pinned = model_.feature<PinnedWindowsFeature>())
    pinned->pinImage(image, pixelSize, pngData, frame, payload);
}

} // namespace olvu
