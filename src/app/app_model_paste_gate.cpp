#include "app/app_model.h"

#include "features/magicfollow/clipboard_copy_confirmation_overlay_controller.h"
#include "foundation/app_localization.h"
#include "foundation/app_paths.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "quickpaste/commands/paste_automation_gate.h"
#include "quickpaste/commands/paste_automation_windows.h"
#include "quickpaste/commands/quick_paste_item_commands.h"

namespace olvu {
namespace {

const QString kPasteTargetFallbackName = QStringLiteral("当前应用");
const QString kLockedText = QStringLiteral("请先解锁后继续使用 Olvu。");

// X11 needs no permission to post keys: the gate asks only where XTest is missing, and there
// no permission would help. The prompt answers at once with its copy choice, not remembered:
// the item lands on the clipboard and the user is told so, to paste it by hand.
class NoPermissionWindows final : public PasteAutomationWindows {
public:
  void showPrompt(const QString&, PasteAutomationPromptCallbacks callbacks) override {
    if (callbacks.onCopy) callbacks.onCopy(false);
    if (callbacks.onClosed) callbacks.onClosed();
  }
  void closePrompt() override {}
  void showGuide(PasteAutomationGuideCallbacks callbacks) override {
    if (callbacks.onCancel) callbacks.onCancel();
    if (callbacks.onClosed) callbacks.onClosed();
  }
  void closeGuide() override {}
  void presentGuideAssistant(std::function<bool()>, std::function<void()>) override {}
  void dismissGuideAssistant() override {}
};

} // namespace

void AppModel::configurePasteAutomationGate() {
  if (!pasteService_) return;
  auto localized = [this](const QString& source) {
    return AppLocalization::string(source, interfaceLanguagePreference());
  };
  pasteAutomationWindows_ = std::make_unique<NoPermissionWindows>();
  // The copy confirmation card works over this model's screens and clock while it lives.
  ClipboardCopyConfirmationOverlayController::shared().configure(screens(), env_.panelWindowSystem,
                                                                 &clock());
  connect(this, &QObject::destroyed, [] {
    ClipboardCopyConfirmationOverlayController::shared().configure(nullptr, nullptr, nullptr);
  });
  // Every paste of the run (panel, browser, preview, stack) passes this one gate, so the
  // lock, the destination setting and a paste waiting for a grant hold for all of them.
  pasteAutomationGate_ = std::make_unique<PasteAutomationGate>(
      *pasteService_, *pasteAutomationWindows_, defaults(),
      PasteAutomationGate::Host{
          .lockArmed = [this] { return quickPasteLockArmed(); },
          .showLockedToast =
              [this, localized] {
                Q_EMIT quickPasteStatusToastRequested(localized(kLockedText), true);
              },
          .pasteTarget = [this] { return resolvePasteTargetApplication(); },
          .activate =
              [this](const RunningApplication& app) { workspace().activateApplication(app); },
          .showConfirmation =
              [localized](const QString& text) {
                ClipboardCopyConfirmationOverlayController::shared().show(localized(text));
              },
          .showToast =
              [this, localized](const QString& text) {
                Q_EMIT quickPasteStatusToastRequested(localized(text), false);
              },
          .showFileNotFoundBanner =
              [this, localized] {
                Q_EMIT quickPasteBannerRequested(
                    localized(QLatin1String(QuickPasteItemCommands::kFileNotFoundText)));
              },
          .restartApplication = [this] { restartApplication(); },
          .targetName =
              [localized](const std::optional<RunningApplication>& app) {
                return app && !app->identity.name.isEmpty() ? app->identity.name
                                                            : localized(kPasteTargetFallbackName);
              }},
      this);
}

MaterializedImageFiles& AppModel::materializedImageFiles() {
  if (!materializedImageFiles_) {
    materializedImageFiles_ =
        std::make_unique<MaterializedImageFiles>(AppPaths::caches(), clock(), defaults(), this);
  }
  return *materializedImageFiles_;
}

} // namespace olvu
