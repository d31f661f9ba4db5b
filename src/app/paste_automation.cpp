#include "app/paste_automation.h"
#include "app/item_preview_services.h"

#include "app/app_model.h"
#include "app/app_model_environment.h"
#include "app/application_reset.h"
#include "app/paste_automation_windows_installer.h"
#include "app/quick_paste_panel_assembly.h"
#include "features/applications/frontmost_application_tracker.h"
#include "features/magicfollow/clipboard_copy_confirmation_overlay_controller.h"
#include "foundation/app_localization.h"
#include "foundation/app_paths.h"
#include "foundation/preferences.h"
#include "platform/paste_automation_windows.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "quickpaste/commands/paste_automation_gate.h"
#include "quickpaste/commands/paste_service.h"
#include "quickpaste/commands/quick_paste_item_commands.h"

namespace olvu {
namespace {

const QString kPasteTargetFallbackName = QStringLiteral("当前应用");
const QString kPasteLockedText = QStringLiteral("请先解锁后继续使用 Olvu。");

} // namespace

PasteAutomation::PasteAutomation(AppModel& model) : model_(model) {
  const AppModelEnvironment& env = model.environment();
  if (!env.pasteboard || !env.keySynthesizer || !env.workspace) return;
  makeService();
  makeGate();
}

PasteAutomation::~PasteAutomation() = default;

void PasteAutomation::makeService() {
  const AppModelEnvironment& env = model_.environment();
  AppModel* model = &model_;
  service_ = std::make_unique<PasteService>(
      PasteService::Environment{env.pasteboard, env.workspace, env.keySynthesizer, env.clock,
                                env.ownBundleId, AppPaths::caches(),
                                // A PNG copy already written is read, not made again: a big
                                // HEIC decoded anew could outlast the requester's wait.
                                [model](const ClipboardItem& item) {
                                  return model->previews().imageFiles().writtenPath(item.id);
                                }});
  // The service lives and dies with the model.
  service_->onDidWriteOwnPasteboardContent = [model](int changeCount) {
    model->noteOwnPasteboardWrite(changeCount);
  };
}

void PasteAutomation::makeGate() {
  AppModel* model = &model_;
  auto localized = [model](const QString& source) {
    return AppLocalization::string(source, model->interfaceLanguagePreference());
  };
  // The gate asks only where posting keys is impossible (no XTest, a Wayland session).
  windows_ = makePasteAutomationWindows(model_);
  // The copy confirmation card works over this model's screens and clock while it lives.
  ClipboardCopyConfirmationOverlayController::shared().configure(
      model_.screens(), model_.panelWindowSystem(), &model_.clock());
  connect(&model_, &QObject::destroyed, [] {
    ClipboardCopyConfirmationOverlayController::shared().configure(nullptr, nullptr, nullptr);
  });
  // Every paste of the run (panel, browser, preview, stack) passes this one gate, so the
  // lock, the destination setting and a paste waiting for a grant hold for all of them.
  gate_ = std::make_unique<PasteAutomationGate>(
      *service_, *windows_, model_.defaults(),
      PasteAutomationGate::Host{
          .lockArmed = [model] { return model->quickPasteLockArmed(); },
          .showLockedToast =
              [model, localized] {
                Q_EMIT model->events().quickPasteStatusToastRequested(localized(kPasteLockedText),
                                                                      true);
              },
          .pasteTarget = [model] { return model->frontmost().resolvePasteTargetApplication(); },
          .activate =
              [model](const RunningApplication& app) {
                model->workspace().activateApplication(app);
              },
          .showConfirmation =
              [localized](const QString& text) {
                ClipboardCopyConfirmationOverlayController::shared().show(localized(text));
              },
          // With the panel away (a paste from the pet, the dot or a pin) the word goes
          // beside the pointer, where the user just clicked.
          .showToast =
              [model, localized](const QString& text) {
                if (model->quickPaste().panelShown()) {
                  Q_EMIT model->events().quickPasteStatusToastRequested(localized(text), false);
                  return;
                }
                ClipboardCopyConfirmationOverlayController::shared().show(
                    localized(text),
                    ClipboardCopyConfirmationOverlayController::Placement::BesidePointer);
              },
          .showFileNotFoundBanner =
              [model, localized] {
                Q_EMIT model->events().quickPasteBannerRequested(
                    localized(QString::fromUtf8(QuickPasteItemCommands::kFileNotFoundText)));
              },
          .restartApplication =
              [model] { model->feature<ApplicationReset>()->restartApplication(); },
          .targetName =
              [localized](const std::optional<RunningApplication>& app) {
                return app && !app->identity.name.isEmpty() ? app->identity.name
                                                            : localized(kPasteTargetFallbackName);
              }},
      this);
}

void PasteAutomation::requestPermission(std::optional<QRect> sourceFrame) {
  if (!gate_ || !windows_) return;
  setPasteAutomationGuideSource(*windows_, sourceFrame);
  gate_->requestPermission();
}

void PasteAutomation::presentPermissionGuide(int panel, std::optional<QRect> sourceFrame) {
  if (!windows_) return;
  olvu::presentPermissionGuide(*windows_, PermissionGuidePanel(panel), sourceFrame);
}

void PasteAutomation::setDestinationMode(PasteDestinationMode mode) {
  if (gate_) {
    gate_->setPasteDestinationMode(mode);
  } else {
    Preferences& defaults = model_.defaults();
    if (mode == PasteDestinationMode::ActiveApplication)
      defaults.set(QLatin1String(PasteAutomationGate::kPromptSuppressedKey), false);
    if (mode != model_.pasteDestinationMode())
      defaults.set(QLatin1String(PasteAutomationGate::kDestinationModeKey), toRaw(mode));
  }
  model_.pasteDestinationMode.set(mode);
}

} // namespace olvu
