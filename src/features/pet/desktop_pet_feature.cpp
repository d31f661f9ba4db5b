#include "features/pet/desktop_pet_feature.h"

#include "app/app_model.h"
#include "app/model_hot_key_targets.h"
#include "app/paste_automation.h"
#include "app/quick_paste_data_feature.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/settings_row_writer.h"
#include "features/magicfollow/magic_follow_feature.h"
#include "features/pet/desktop_pet_controller.h"
#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "foundation/persistence/model_context.h"
#include "model/hot_key_option.h"
#include "platform/key_modifier_mapping.h"
#include "platform/screens.h"
#include "platform/system_wake.h"
#include "quickpaste/commands/paste_automation_gate.h"
#include "settings/settings_access.h"

#include <QPointer>

namespace olvu {

namespace {
using Action = DesktopPetContextMenuAction;

// The menu's label of a stored shortcut: its glyphs as the desktop shows them, the space key
// by name, the default when the text does not parse.
std::optional<QString> shortcutLabel(const QString& stored, const QString& fallback) {
  const std::optional<HotKeyOption> option = HotKeyOption::parse(stored);
  if (!option) return shortcutDisplayText(fallback, KeyMappingContext::Global);
  if (option->keyCode == 49) return AppLocalization::currentString(QStringLiteral("空格键"));
  return shortcutDisplayText(option->label, KeyMappingContext::Global);
}
} // namespace

DesktopPetFeature::DesktopPetFeature(PanelWindowSystem& windows, GlobalPointerMonitor* keyboard,
                                     SystemWakeNotifier* wake,
                                     const MagicFollowFeature& pasteTarget, QObject* parent)
    : QObject(parent), windows_(windows), keyboard_(keyboard), wake_(wake),
      pasteTarget_(pasteTarget) {}

DesktopPetFeature::~DesktopPetFeature() = default;

void DesktopPetFeature::configured(AppContext&, const AppSettings&) {
  AppModel& model = boundModel();
  model_ = &model;
  if (controller_ || !model.screens()) return;
  controller_ = std::make_unique<DesktopPetController>(*model.screens(), windows_, model.clock());
  model.pet().controller = controller_.get();
  QPointer<AppModel> weak(&model);
  // A new row mode resizes the panel: the perched pet hides for the change.
  model.quickPastePanelRowMode.observe(controller_.get(), [this, weak] {
    if (!weak || !controller_) return;
    const bool two = weak->quickPastePanelRowMode() == QuickPastePanelRowMode::Double;
    controller_->hideAttachedQuickPastePetDuringPanelTransition(
        std::chrono::milliseconds(340),
        two ? DesktopPetPerch::kDoubleRowAnchorHeight : DesktopPetPerch::kSingleRowAnchorHeight);
  });
  // A screenshot sees the pet where it is and keeps it there until the capture ends.
  connect(&model, &AppModel::screenCaptureLifecycleChanged, controller_.get(), [this](bool began) {
    if (!controller_) return;
    if (began)
      controller_->suspendPositionChangesForScreenshot();
    else
      controller_->resumePositionChangesAfterScreenshot();
  });
  connect(&model, &AppModel::desktopPetLockFeedbackRequested, this, [this] {
    if (controller_) controller_->noteQuickPasteLocked();
  });
  if (wake_) {
    // After a resume or a return to the session the screens may have changed under the pet.
    connect(wake_, &SystemWakeNotifier::didWake, controller_.get(),
            &DesktopPetController::scheduleScreenRecoveryChecks);
    connect(wake_, &SystemWakeNotifier::sessionBecameActive, controller_.get(),
            &DesktopPetController::scheduleScreenRecoveryChecks);
    connect(wake_, &SystemWakeNotifier::didWake, this, &DesktopPetFeature::recheckTemporaryHide);
    connect(wake_, &SystemWakeNotifier::sessionBecameActive, this,
            &DesktopPetFeature::recheckTemporaryHide);
  }
  connect(model.screens(), &Screens::displaysChanged, this,
          &DesktopPetFeature::recheckTemporaryHide);
  connect(&model, &AppModel::settingsWindowPresentationChanged, this, [this](bool presented) {
    if (!controller_) return;
    if (presented)
      controller_->beginSettingsWindowPresentation();
    else
      controller_->endSettingsWindowPresentation();
  });
  connect(&model, &AppModel::desktopPetSummonRequested, this, &DesktopPetFeature::summonDesktopPet);
}

void DesktopPetFeature::warmedUp(AppContext&) {
  AppModel& model = boundModel();
  if (!controller_ || configuredOnce_) return;
  configuredOnce_ = true;
  QPointer<AppModel> weak(&model);
  DesktopPetController::Hooks hooks;
  hooks.placementProvider = [weak](const QString& id) -> std::optional<DesktopPetPlacement> {
    if (!weak) return std::nullopt;
    return weak->pet().placements.placement(id);
  };
  hooks.placementDidChange = [weak](const std::optional<QString>& id,
                                    const DesktopPetPlacement& placement) {
    if (weak && id) weak->settingsRow().recordDesktopPetPlacement(id, placement);
  };
  hooks.onPrimaryClick = [this, weak] {
    if (!weak) return;
    PasteAutomationGate* gate = weak->pasteAutomation().gate();
    if (gate && gate->pasteCurrentClipboard(pasteTarget_.resolvePasteTargetApplication()) &&
        controller_)
      controller_->noteClipboardPaste();
  };
  hooks.onDoubleClick = [weak] {
    if (weak) AppModelHotKeyTargets(*weak).toggleQuickPastePanel();
  };
  hooks.contextMenuShortcut = [weak](Action action) -> std::optional<QString> {
    if (!weak) return std::nullopt;
    switch (action) {
    case Action::FullscreenClipboard:
      return shortcutLabel(weak->fullscreenClipboardShortcut(), QStringLiteral("⌥F"));
    case Action::QuickFill:
      return shortcutLabel(weak->stackShortcut(), QStringLiteral("⌥D"));
    case Action::Screenshot:
      return shortcutLabel(weak->screenshotShortcut(), QStringLiteral("⌥C"));
    case Action::Note:
      return shortcutLabel(weak->noteShortcut(), QStringLiteral("⌥N"));
    case Action::Lock:
      return shortcutLabel(QStringLiteral("⌘⇧L"), QStringLiteral("⌘⇧L"));
    default:
      return std::nullopt;
    }
  };
  hooks.onContextMenuAction = [this](Action action) { performContextMenuAction(action); };
  hooks.localized = [](const QString& text) { return AppLocalization::currentString(text); };
  controller_->setHooks(std::move(hooks));
  controller_->setKeyboardSource(keyboard_);
  applyDesktopPetSettings();
}

void DesktopPetFeature::captureStored(AppContext&, const StoredClipboardItem&) {
  if (controller_) controller_->noteClipboardCapture();
}

void DesktopPetFeature::shuttingDown(AppContext&) {
  AppModel& model = boundModel();
  model.pet().controller = nullptr;
  temporaryHideEnd_.reset();
  controller_.reset();
  model_ = nullptr;
}

void DesktopPetFeature::performContextMenuAction(DesktopPetContextMenuAction action) {
  if (!model_) return;
  // The same operations as the global hot keys reach.
  AppModelHotKeyTargets targets(*model_);
  switch (action) {
  case Action::FullscreenClipboard:
    if (targets.isQuickPasteFullscreenBrowserVisible())
      targets.hideQuickPasteFullscreenBrowser(true);
    else
      targets.showQuickPasteFullscreenBrowser();
    break;
  case Action::QuickFill:
    if (targets.hasStackPanel()) targets.toggleStackPanel();
    break;
  case Action::Screenshot:
    targets.startCapture();
    break;
  case Action::Note:
    if (targets.isCalculatorWindowVisible())
      targets.hideCalculatorWindow();
    else
      targets.showCalculatorWindow();
    break;
  case Action::Lock:
    targets.armQuickPasteLock();
    break;
  case Action::Summon:
    summonDesktopPet();
    break;
  case Action::Settings:
    model_->quickPastePanel().openSettingsWindow(QStringLiteral("general"));
    break;
  case Action::Quit:
    // The panel asks before the app ends.
    model_->quickPasteData().showQuickPasteQuitConfirmation();
    break;
  case Action::HideThirtyMinutes:
  case Action::HideOneHour:
  case Action::HideFiveHours:
  case Action::HideUntilTomorrow:
    hideDesktopPet(*DesktopPetTemporaryHide::option(action));
    break;
  }
}

void DesktopPetFeature::summonDesktopPet() {
  if (!controller_ || !configuredOnce_) return;
  clearTemporaryHide(false);
  applyDesktopPetSettings();
  controller_->moveToDefaultDesktopPosition();
}

void DesktopPetFeature::hideDesktopPet(DesktopPetTemporaryHideOption option) {
  if (!model_) return;
  const QDateTime now = model_->clock().now();
  const QDateTime until = DesktopPetTemporaryHide::hiddenUntil(option, now);
  if (until <= now) return;
  model_->desktopPetHiddenUntil.set(until);
  save([until](AppSettings& row) { row.desktopPetHiddenUntil = until; });
  refreshTemporaryHideSchedule(now);
  // The pet stays up while it dives into its portal; the settings, which now find it hidden,
  // apply when the play ends (at once when it cannot play).
  if (!controller_) return;
  QPointer<DesktopPetFeature> self(this);
  controller_->playTemporaryHideAnimation([self] {
    if (self) self->applyDesktopPetSettings();
  });
}

void DesktopPetFeature::refreshTemporaryHideSchedule(const QDateTime& now) {
  if (temporaryHideEnd_) temporaryHideEnd_->stop();
  const std::optional<QDateTime> until = model_->desktopPetHiddenUntil();
  if (!until) return;
  if (*until <= now) {
    clearTemporaryHide(false);
    return;
  }
  if (!temporaryHideEnd_)
    temporaryHideEnd_ =
        model_->clock().createTimer(Timer::Mode::SingleShot, [this] { clearTemporaryHide(true); });
  temporaryHideEnd_->start(std::chrono::milliseconds(now.msecsTo(*until)));
}

void DesktopPetFeature::recheckTemporaryHide() {
  // The end of a hide is a timer on the monotonic clock, which stands still while the machine
  // sleeps: the deadline is read again from the wall clock, which ends the hide when it has
  // passed and schedules the end for the time really left otherwise.
  if (model_ && model_->desktopPetHiddenUntil()) applyDesktopPetSettings();
}

void DesktopPetFeature::clearTemporaryHide(bool applySettings) {
  if (!model_) return;
  if (temporaryHideEnd_) temporaryHideEnd_->stop();
  if (model_->desktopPetHiddenUntil()) {
    model_->desktopPetHiddenUntil.set(std::nullopt);
    save([](AppSettings& row) { row.desktopPetHiddenUntil = std::nullopt; });
  }
  if (applySettings) applyDesktopPetSettings();
}

void DesktopPetFeature::applyDesktopPetSettings() {
  if (!model_ || !controller_ || !configuredOnce_) return;
  refreshTemporaryHideSchedule(model_->clock().now());
  const AppModel& m = *model_;
  const std::optional<QDateTime> hiddenUntil = m.desktopPetHiddenUntil();
  const bool hidden = hiddenUntil && *hiddenUntil > m.clock().now();
  DesktopPetSettings settings;
  settings.enabled = m.enableDesktopPet() && !hidden;
  settings.reactsToClipboard = m.desktopPetReactsToClipboard();
  settings.autoHideAtEdge = m.desktopPetAutoHideAtEdge();
  settings.followsKeyboard = m.desktopPetFollowsKeyboard();
  settings.clickToPaste = m.desktopPetClickToPaste();
  settings.doubleClickOpensQuickPaste = m.desktopPetDoubleClickOpensQuickPaste();
  settings.scale = std::clamp(m.desktopPetScale(), 2.0, 6.0);
  settings.appearance = {m.desktopPetTintColor(), int(m.desktopPetOpacity())};
  settings.eyeExpression = DesktopPetEyeExpressions::resolved(m.desktopPetEyeExpressionRawValue());
  settings.superFansCrownEnabled = m.desktopPetSuperFansCrownEnabled();
  settings.emojiDebugSelection = m.desktopPetEmojiDebugSelectionRawValue();
  controller_->applySettings(settings);
}

void DesktopPetFeature::save(const std::function<void(AppSettings&)>& write) {
  if (!model_) return;
  model_->runStoreWrite([write](persistence::ModelContext& context) {
    auto row = SettingsAccess::fetchSettings(context);
    write(*row);
    context.update(row);
    return SettingsAccess::saveContext(context);
  });
}

void DesktopPetFeature::store(const std::function<void(AppSettings&)>& write) {
  save(write);
  applyDesktopPetSettings();
}

// Turning the pet on brings it back now, from a hide for a while too: without a tray the
// settings page is where a user ends one early.
void DesktopPetFeature::setDesktopPetEnabled(bool value) {
  if (!model_) return;
  if (value) clearTemporaryHide(false);
  model_->enableDesktopPet.set(value);
  store([value](AppSettings& row) { row.enableDesktopPet = value; });
}

#define OLVU_PET_FLAG_SETTER(Setter, field)                                                        \
  void DesktopPetFeature::Setter(bool value) {                                                     \
    if (!model_) return;                                                                           \
    model_->field.set(value);                                                                      \
    store([value](AppSettings& row) { row.field = value; });                                       \
  }
OLVU_PET_FLAG_SETTER(setDesktopPetReactsToClipboard, desktopPetReactsToClipboard)
OLVU_PET_FLAG_SETTER(setDesktopPetAutoHideAtEdge, desktopPetAutoHideAtEdge)
OLVU_PET_FLAG_SETTER(setDesktopPetFollowsKeyboard, desktopPetFollowsKeyboard)
OLVU_PET_FLAG_SETTER(setDesktopPetClickToPaste, desktopPetClickToPaste)
OLVU_PET_FLAG_SETTER(setDesktopPetDoubleClickOpensQuickPaste, desktopPetDoubleClickOpensQuickPaste)
#undef OLVU_PET_FLAG_SETTER

void DesktopPetFeature::setDesktopPetScale(double value) {
  if (!model_) return;
  const double scale = DesktopPetSettingValues::scale(value);
  if (std::abs(scale - model_->desktopPetScale()) <= 0.001) return;
  model_->desktopPetScale.set(scale);
  store([scale](AppSettings& row) { row.desktopPetScale = scale; });
}

void DesktopPetFeature::setDesktopPetTintColor(const QString& value) {
  if (!model_) return;
  const std::optional<QString> tint = DesktopPetSettingValues::tint(value);
  if (!tint || *tint == model_->desktopPetTintColor()) return;
  model_->desktopPetTintColor.set(*tint);
  store([t = *tint](AppSettings& row) { row.desktopPetTintColor = t; });
}

void DesktopPetFeature::setDesktopPetOpacity(qint64 value) {
  if (!model_) return;
  const int opacity = DesktopPetSettingValues::opacity(value);
  if (opacity == model_->desktopPetOpacity()) return;
  model_->desktopPetOpacity.set(opacity);
  store([opacity](AppSettings& row) { row.desktopPetOpacity = opacity; });
}

void DesktopPetFeature::setDesktopPetEyeExpression(const QString& value) {
  if (!model_) return;
  const QString eyes = DesktopPetSettingValues::eyeExpression(value);
  if (eyes == model_->desktopPetEyeExpressionRawValue()) return;
  model_->desktopPetEyeExpressionRawValue.set(eyes);
  store([eyes](AppSettings& row) { row.desktopPetEyeExpressionRaw = eyes; });
}

void DesktopPetFeature::setDesktopPetSuperFansCrownEnabled(bool value) {
  if (!model_ || value == model_->desktopPetSuperFansCrownEnabled()) return;
  model_->desktopPetSuperFansCrownEnabled.set(value);
  store([value](AppSettings& row) { row.desktopPetSuperFansCrownEnabled = value; });
}

void DesktopPetFeature::resetDesktopPetPosition() {
  if (!model_) return;
  model_->pet().placements.placements.clear();
  store([](AppSettings& row) { row.desktopPetSavedPlacementsData = std::nullopt; });
  if (controller_) controller_->resetDesktopPosition();
}

} // namespace olvu
