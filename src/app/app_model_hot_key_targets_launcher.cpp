#include "app/app_hot_keys.h"
#include "app/app_model.h"
#include "app/app_model_hot_key_targets.h"
#include "features/launcher/recent_applications_launcher_controller.h"

namespace olvu {

bool AppModelHotKeyTargets::isRecentApplicationsLauncherVisible() {
  auto* launcher = model_.recentApplicationsLauncherController();
  return launcher && launcher->isVisible();
}

void AppModelHotKeyTargets::showRecentApplicationsLauncher() {
  // The press's server time lets the window manager hand the launcher the focus.
  if (auto* launcher = model_.recentApplicationsLauncherController())
    launcher->show(model_.hotKeys().manager().lastTriggerServerTime());
}

void AppModelHotKeyTargets::hideRecentApplicationsLauncher() {
  if (auto* launcher = model_.recentApplicationsLauncherController()) launcher->hide();
}

} // namespace olvu
