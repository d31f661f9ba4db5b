// The windows beside the panel that other parts of the app reach through it: the settings
// window opened on a page, the standalone file-search window hidden, the modal dialogs of the
// file-search and settings flows.

#include "app/app_model.h"
#include "app/applications_feature.h"
#include "app/file_search_installer.h"
#include "app/quick_paste_panel_assembly.h"
#include "features/filesearch/file_search_panel_controller.h"
#include "features/stack/stack_feature.h"
#include "foundation/clock.h"
#include "foundation/notification_center.h"
#include "ui/qt_modal_dialogs.h"

namespace olvu {

namespace {

// Long enough for the panels to be gone before the settings window comes up.
constexpr std::chrono::milliseconds kOpenSettingsDelay(80);

} // namespace

ModalDialogs& QuickPastePanelAssembly::modalDialogs() {
  if (!modalDialogs_) modalDialogs_ = std::make_unique<QtModalDialogs>();
  return *modalDialogs_;
}

void QuickPastePanelAssembly::setModalDialogs(std::unique_ptr<ModalDialogs> dialogs) {
  modalDialogs_ = std::move(dialogs);
}

void QuickPastePanelAssembly::openSettingsWindow(const QString& destination) {
  if (model_.quickPasteLockArmed()) {
    showPanel();
    Q_EMIT model_.quickPasteStatusToastRequested(model_.localizedString(QStringLiteral("请先解锁")),
                                                 true);
    return;
  }
  Q_EMIT model_.settingsWindowPresentationChanged(true);
  model_.pendingSettingsNavigationDestinationRawValue.set(destination);
  hidePanel(QStringLiteral("open-settings"));
  // Hiding the stack panel re-arms its Control trigger and lets go of loaded items later.
  model_.feature<StackFeature>()->hideStackPanel();
  // A second request before the first posted replaces it: one window, the latest page.
  openSettingsTimer_ = model_.clock().createTimer(Timer::Mode::SingleShot, [destination] {
    NotificationCenter::defaultCenter().post(Notifications::kOpenSettings, {},
                                             {{QStringLiteral("destination"), destination}});
  });
  openSettingsTimer_->start(kOpenSettingsDelay);
}

void QuickPastePanelAssembly::hideFileSearchWindow() {
  FileSearchInstaller* search = model_.applications().fileSearch();
  FileSearchPanelController* panel = search ? search->existingFileSearchPanelController() : nullptr;
  const bool shown = panel && panel->panel().isVisible();
  if (!model_.isFileSearchWindowVisible() && !shown) return;
  model_.isFileSearchWindowVisible.set(false);
  if (panel) panel->hide();
}

} // namespace olvu
