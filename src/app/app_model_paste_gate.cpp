/*
 * Builds the one gate that pastes go through, from callbacks into the model, and then forwards
 * permission requests and destination changes to it. configurePasteAutomationGate has to run
 * first, as it creates both the windows object and the gate. Until then permission requests and
 * guides do nothing, while a destination change is still written to the defaults. Callbacks
 * receive untranslated source texts and localize them when they are shown.
 */
#include "app/app_model.h"
#include "app/application_reset.h"

#include "app/paste_automation_windows_installer.h"
#include "features/magicfollow/clipboard_copy_confirmation_overlay_controller.h"
#include "foundation/app_localization.h"
#include "foundation/app_paths.h"
#include "foundation/preferences.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "quickpaste/commands/paste_automation_gate.h"
#include "quickpaste/commands/paste_automation_windows.h"
#include "quickpaste/commands/quick_paste_item_commands.h"

namespace olvu {
namespace {

const QString kPasteTargetFallbackName = QStringLiteral("当前应用");
const QString kLockedText = QStringLiteral("请先解锁后继续使用 Olvu。");

} // namespace

void AppModel::configurePasteAutomationGate() {
  // Returning here creates neither the windows nor the gate, which is why the methods below check
  // both pointers.
  if (!pasteService_) return;
  // The language is read on each call, so a gate built once still follows a later language change.
  auto localized = [this](const QString& source) {
    return AppLocalization::string(source, interfaceLanguagePreference());
  };
  // The gate asks only where posting keys is impossible (no XTest, a Wayland session).
  pasteAutomationWindows_ = makePasteAutomationWindows(*this);
  // The copy confirmation card works over this model's screens and clock while it lives.
  ClipboardCopyConfirmationOverlayController::shared().configure(screens(), env_.panelWindowSystem,
                                                                 &clock());
  // The controller is shared and outlives the model, so its pointers to the model's screens and
  // clock must be cleared. QObject emits destroyed after the AppModel part is already gone, so the
  // lambda captures nothing of the model.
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
          .restartApplication = [this] { feature<ApplicationReset>()->restartApplication(); },
          .targetName =
              [localized](const std::optional<RunningApplication>& app) {
                // A missing application and one with an empty name both give the localized
                // fallback; a real name is returned untranslated.
                return app && !app->identity.name.isEmpty() ? app->identity.name
                                                            : localized(kPasteTargetFallbackName);
              }},
      this);
}

void AppModel::requestPasteAutomationPermission(std::optional<QRect> sourceFrame) {
  if (!pasteAutomationGate_ || !pasteAutomationWindows_) return;
  setPasteAutomationGuideSource(*pasteAutomationWindows_, sourceFrame);
  pasteAutomationGate_->requestPermission();
}

void AppModel::presentPermissionGuide(int panel, std::optional<QRect> sourceFrame) {
  if (!pasteAutomationWindows_) return;
  // The qualifier is needed: inside this method the plain name finds the member, which hides the
  // free function.
  olvu::presentPermissionGuide(*pasteAutomationWindows_, PermissionGuidePanel(panel), sourceFrame);
}

void AppModel::setPasteDestinationMode(PasteDestinationMode mode) {
  if (pasteAutomationGate_) {
    pasteAutomationGate_->setPasteDestinationMode(mode);
  } else {
    // This runs even when the mode is unchanged, so choosing the active application again also
    // clears the stored suppression.
    if (mode == PasteDestinationMode::ActiveApplication)
      defaults().set(QLatin1String(PasteAutomationGate::kPromptSuppressedKey), false);
    // The property still holds the old mode here. Setting it before this comparison would make the
    // two equal, and the new mode would never be stored.
    if (mode != pasteDestinationMode())
      defaults().set(QLatin1String(PasteAutomationGate::kDestinationModeKey), toRaw(mode));
  }
  pasteDestinationMode.set(mode);
}

} // namespace olvu
