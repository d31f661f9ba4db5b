// The model's window seams: the settings window opened on a page, the standalone file-search
// window hidden, and the modal dialogs of the settings flows.

#include "app/app_model.h"
#include "app/app_model_panel.h"
#include "app/applications_feature.h"
#include "app/file_search_installer.h"
#include "features/filesearch/file_search_panel_controller.h"
#include "features/stack/stack_feature.h"
#include "foundation/notification_center.h"
#include "ui/qt_modal_dialogs.h"

namespace olvu {

namespace {

// Long enough for the panels to be gone before the settings window comes up.
constexpr std::chrono::milliseconds kOpenSettingsDelay(80);

} // namespace

ModalDialogs& AppModel::modalDialogs() {
  if (!modalDialogs_) modalDialogs_ = std::make_unique<QtModalDialogs>();
  return *modalDialogs_;
}

void AppModel::setModalDialogs(std::unique_ptr<ModalDialogs> dialogs) {
  modalDialogs_ = std::move(dialogs);
}

void AppModel::openSettingsWindow(const QString& destination) {
  if (quickPasteLockArmed()) {
    quickPastePanel().showPanel();
    Q_EMIT quickPasteStatusToastRequested(localizedString(QStringLiteral("请先解锁")), true);
    return;
  }
  Q_EMIT settingsWindowPresentationChanged(true);
  pendingSettingsNavigationDestinationRawValue.set(destination);
  quickPastePanel().hidePanel(QStringLiteral("open-settings"));
  // Hiding the stack panel re-arms its Control trigger and lets go of loaded items later.
  feature<StackFeature>()->hideStackPanel();
  // A second request before the first posted replaces it: one window, the latest page.
  openSettingsTimer_ = clock().createTimer(Timer::Mode::SingleShot, [destination] {
    NotificationCenter::defaultCenter().post(Notifications::kOpenSettings, {},
                                             {{QStringLiteral("destination"), destination}});
  });
  openSettingsTimer_->start(kOpenSettingsDelay);
}

void AppModel::hideFileSearchWindow() {
  FileSearchInstaller* search = applications().fileSearch();
  FileSearchPanelController* panel = search ? search->existingFileSearchPanelController() : nullptr;
  const bool shown = panel && panel->panel().isVisible();
  if (!isFileSearchWindowVisible() && !shown) return;
  isFileSearchWindowVisible.set(false);
  if (panel) panel->hide();
}

} // namespace olvu
