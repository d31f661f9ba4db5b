#include "app/lock_feature_installer.h"

#include "app/app_model.h"
#include "app/settings_row_writer.h"
#include "features/magicfollow/clipboard_copy_confirmation_overlay_controller.h"
#include "foundation/app_localization.h"
#include "lock/lock_feature.h"

namespace olvu {

namespace {

// What the lock needs of the model. The panel, its drawer and the pet are reached through
// the model's state and window seams.
class ModelLockHost final : public QuickPasteLockHost {
public:
  explicit ModelLockHost(AppModel& model) : m_(model) {}

  bool isQuickPastePanelShown() const override { return m_.quickPaste().panelShown(); }
  bool isQuickPasteRecentAppsDrawerVisible() const override {
    return m_.quickPaste().recentAppsDrawerVisible();
  }
  void hideQuickPastePanel(const QString& reason) override {
    Q_EMIT m_.events().quickPastePanelHideRequested(reason);
  }
  void setQuickPastePanelSuppressDismissUntil(const QDateTime& until) override {
    Q_EMIT m_.events().quickPastePanelSuppressDismissRequested(until);
  }
  void noteDesktopPetLocked() override { Q_EMIT m_.events().desktopPetLockFeedbackRequested(); }
  bool storeQuickPasteLockArmed(bool) override {
    // The row takes the model's flag, which is the one being stored.
    return m_.settingsRow().writeLockFlagNow();
  }
  void showQuickPasteStatusToast(const QString& message, bool isError) override {
    Q_EMIT m_.events().quickPasteStatusToastRequested(message, isError);
    // The lock key works with the panel down (and the pet's menu opens without it): the
    // toast would show nowhere, and a refused lock would pass for an armed one. The word
    // goes where the user is, on the display under the pointer.
    if (!m_.quickPaste().panelShown())
      ClipboardCopyConfirmationOverlayController::shared().show(
          message, ClipboardCopyConfirmationOverlayController::Placement::ScreenCentre, isError);
  }
  QString localizedString(const QString& source) const override {
    return AppLocalization::string(source, m_.interfaceLanguagePreference());
  }

private:
  AppModel& m_;
};

} // namespace

void installLockFeature(AppModel& model, LockFeature& lock) {
  lock.install(model.quickPasteLockArmed, std::make_unique<ModelLockHost>(model));
}

} // namespace olvu
