/*
 * Builds the permission windows by filling a PermissionGuideEnvironment with callbacks that reach
 * the settings window, the app delegate and the localized texts, then handing it to
 * OnboardingPasteAutomationWindows. The guide functions take the abstract PasteAutomationWindows
 * and downcast it, so with another implementation they do nothing. A source frame is either left
 * for the next guide beforehand or passed straight to the assistant along with the panel.
 */
#include "app/paste_automation_windows_installer.h"

#include "app/app_delegate.h"
#include "app/app_model.h"
#include "app/app_window_identity.h"
#include "app/quick_paste_panel_assembly.h"
#include "features/onboarding/onboarding_paste_automation_windows.h"
#include "features/onboarding/permission_guide_card_window.h"
#include "foundation/app_localization.h"

#include <QDateTime>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace olvu {
namespace {

// Olvu's settings window while it is on screen: the page the card follows.
std::optional<PermissionGuideWindowSnapshot> settingsWindowSnapshot() {
  QWidget* window = AppWindowIdentity::resolveSettingsWindow();
  // A hidden or minimized window counts as no window, so the card never follows a frame that is
  // not on screen.
  if (!window || !window->isVisible() || window->isMinimized()) return std::nullopt;
  const QRect frame = window->frameGeometry();
  const QScreen* screen = window->screen();
  return PermissionGuideWindowSnapshot{frame, screen ? screen->availableGeometry() : frame};
}

} // namespace

std::unique_ptr<PasteAutomationWindows> makePasteAutomationWindows(AppModel& model) {
  // The QPointer turns null when the model is destroyed, so a later openSettings call does nothing
  // instead of reaching a dead model.
  QPointer<AppModel> weakModel(&model);
  PermissionGuideEnvironment env;
  env.openSettings = [weakModel](const QString& page) {
    if (weakModel) weakModel->quickPastePanel().openSettingsWindow(page);
  };
  env.locateWindow = settingsWindowSnapshot;
  // The followed window is the settings window itself: once the user closed it, bringing it
  // back would undo their close.
  env.revealSettings = nullptr;
  // A relative wait becomes an absolute UTC time: 30 seconds given at 10:00:00 stores 10:00:30. An
  // empty value clears the deadline.
  env.setRelaunchDeadline = [](std::optional<int> seconds) {
    if (AppDelegate* delegate = AppDelegate::shared())
      delegate->systemPermissionRelaunchDeadline =
          seconds ? std::optional(QDateTime::currentDateTimeUtc().addSecs(*seconds)) : std::nullopt;
  };
  env.makeCard = [](PermissionGuidePanel panel, std::function<void()> onDismiss) {
    return std::make_unique<PermissionGuideCardWindow>(
        AppLocalization::currentString(PermissionGuide::instruction(panel)), olvuDesktopFileUrl(),
        std::move(onDismiss));
  };
  return std::make_unique<OnboardingPasteAutomationWindows>(std::move(env));
}

void setPasteAutomationGuideSource(PasteAutomationWindows& windows,
                                   std::optional<QRect> sourceFrame) {
  if (auto* real = dynamic_cast<OnboardingPasteAutomationWindows*>(&windows))
    real->setNextSourceFrame(sourceFrame);
}

void presentPermissionGuide(PasteAutomationWindows& windows, PermissionGuidePanel panel,
                            std::optional<QRect> sourceFrame) {
  if (auto* real = dynamic_cast<OnboardingPasteAutomationWindows*>(&windows))
    real->assistant().present(panel, sourceFrame, {}, {});
}

void presentScreenRecordingGuide(PasteAutomationWindows& windows) {
  presentPermissionGuide(windows, PermissionGuidePanel::ScreenRecording, std::nullopt);
}

} // namespace olvu
