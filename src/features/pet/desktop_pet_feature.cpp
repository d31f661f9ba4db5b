/*
 * Ties the desktop pet's controller to the app: its lifecycle, its settings, its menu and its
 * temporary hiding. `configured` builds the controller, `warmedUp` gives it its hooks and first
 * settings, and `shuttingDown` takes it away; between the last two, user changes and wake-ups flow
 * in. A settings change goes to the in-memory mirrors, then to the stored row, and
 * `applyDesktopPetSettings` hands the controller a full snapshot read from the mirrors. A
 * temporary hide is a deadline in those settings plus a timer for its end. Calls that arrive
 * without an app or a controller are dropped by the guards at the top of the methods.
 */
#include "features/pet/desktop_pet_feature.h"

#include "features/pet/desktop_pet_controller.h"
#include "features/pet/pet_state.h"
#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "foundation/persistence/model_context.h"
#include "lifecycle/app_context.h"
#include "model/hot_key_option.h"
#include "platform/key_modifier_mapping.h"
#include "platform/screens.h"
#include "platform/system_wake.h"
#include "platform/workspace.h"
#include "settings/settings_access.h"

#include <QPointer>

#include <cmath>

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

// Nothing is built yet, because the controller needs the app's screens and clock, which arrive
// with `configured`. A null `wake` and an empty `pasteTarget` are accepted: both are tested before
// use.
DesktopPetFeature::DesktopPetFeature(PanelWindowSystem& windows, GlobalPointerMonitor* keyboard,
                                     SystemWakeNotifier* wake,
                                     std::function<std::optional<RunningApplication>()> pasteTarget,
                                     QObject* parent)
    : QObject(parent), windows_(windows), keyboard_(keyboard), wake_(wake),
      pasteTarget_(std::move(pasteTarget)) {}

// Defined here, where the controller's header is included: deleting the controller through its
// owning pointer needs the complete type.
DesktopPetFeature::~DesktopPetFeature() = default;

void DesktopPetFeature::configured(AppContext& app, const AppSettings&) {
  app_ = &app;
  // A repeated call renews the app pointer but builds no second controller and makes no second set
  // of connections. Without screens there is no pet, and the other methods do nothing for want of
  // a controller.
  if (controller_ || !app.screens()) return;
  controller_ = std::make_unique<DesktopPetController>(*app.screens(), windows_, app.clock());
  // A plain pointer that owns nothing; `shuttingDown` clears it before the controller goes.
  if (appHooks_.state) appHooks_.state->controller = controller_.get();
  if (wake_) {
    // After a resume or a return to the session the screens may have changed under the pet.
    DesktopPetPlacementControl* placement = &controller_->placement();
    const auto recover = [placement] { placement->scheduleScreenRecoveryChecks(); };
    // The controller is the context object, so Qt cuts these connections when it is destroyed and
    // the captured placement pointer is not used after that.
    connect(wake_, &SystemWakeNotifier::didWake, controller_.get(), recover);
    connect(wake_, &SystemWakeNotifier::sessionBecameActive, controller_.get(), recover);
    // These two hang on the feature instead and outlast the controller, which is why the slot
    // tests the app pointer itself.
    connect(wake_, &SystemWakeNotifier::didWake, this, &DesktopPetFeature::recheckTemporaryHide);
    connect(wake_, &SystemWakeNotifier::sessionBecameActive, this,
            &DesktopPetFeature::recheckTemporaryHide);
  }
  connect(app.screens(), &Screens::displaysChanged, this, &DesktopPetFeature::recheckTemporaryHide);
}

// A new row mode resizes the panel: the perched pet hides for the change.
void DesktopPetFeature::quickPasteRowModeChanged(bool twoRows) {
  // No controller exists before `configured` or after `shuttingDown`, and the event is then simply
  // dropped, as in the handlers below.
  if (!controller_) return;
  controller_->perch().hideAttachedQuickPastePetDuringPanelTransition(
      std::chrono::milliseconds(340),
      twoRows ? DesktopPetPerch::kDoubleRowAnchorHeight : DesktopPetPerch::kSingleRowAnchorHeight);
}

// A screenshot sees the pet where it is and keeps it there until the capture ends.
void DesktopPetFeature::screenCaptureChanged(bool began) {
  if (!controller_) return;
  if (began)
    controller_->placement().suspendPositionChangesForScreenshot();
  else
    controller_->placement().resumePositionChangesAfterScreenshot();
}

void DesktopPetFeature::quickPasteLocked() {
  if (controller_) controller_->liveliness().noteQuickPasteLocked();
}

void DesktopPetFeature::settingsWindowPresented(bool presented) {
  if (!controller_) return;
  if (presented)
    controller_->placement().beginSettingsWindowPresentation();
  else
    controller_->placement().endSettingsWindowPresentation();
}

void DesktopPetFeature::warmedUp(AppContext&) {
  // Runs once. The flag is set before the end of this method because `applyDesktopPetSettings`
  // refuses to work without it.
  if (!app_ || !controller_ || configuredOnce_) return;
  configuredOnce_ = true;
  DesktopPetController::Hooks hooks;
  // The hooks look up the app and the state when they are called, not now. With either gone the
  // controller is told that no placement is known.
  hooks.placementProvider = [this](const QString& id) -> std::optional<DesktopPetPlacement> {
    if (!app_ || !appHooks_.state) return std::nullopt;
    return appHooks_.state->placements.placement(id);
  };
  hooks.placementDidChange = [this](const std::optional<QString>& id,
                                    const DesktopPetPlacement& placement) {
    // A placement without an id has no key to be stored under, so it is not recorded.
    if (app_ && id && appHooks_.recordPlacement) appHooks_.recordPlacement(id, placement);
  };
  hooks.onPrimaryClick = [this] {
    if (!app_) return;
    // The target is asked for at the moment of the click. None may be found; the paste is then
    // still attempted with an empty target, and the pet reacts to a paste that reports success.
    const std::optional<RunningApplication> target =
        pasteTarget_ ? pasteTarget_() : std::optional<RunningApplication>();
    if (app_->pasteCurrentClipboard(target) && controller_)
      controller_->liveliness().noteClipboardPaste();
  };
  hooks.onDoubleClick = [this] {
    if (app_ && appHooks_.toggleQuickPastePanel) appHooks_.toggleQuickPastePanel();
  };
  hooks.contextMenuShortcut = [this](Action action) -> std::optional<QString> {
    if (!app_) return std::nullopt;
    const SettingsMirrors& m = app_->settings();
    switch (action) {
    case Action::FullscreenClipboard:
      return shortcutLabel(m.fullscreenClipboardShortcut(), QStringLiteral("⌥F"));
    case Action::QuickFill:
      return shortcutLabel(m.stackShortcut(), QStringLiteral("⌥D"));
    case Action::Screenshot:
      return shortcutLabel(m.screenshotShortcut(), QStringLiteral("⌥C"));
    case Action::Note:
      return shortcutLabel(m.noteShortcut(), QStringLiteral("⌥N"));
    case Action::Lock:
      // This shortcut is not read from the settings, so the same text serves as value and
      // fallback.
      return shortcutLabel(QStringLiteral("⌘⇧L"), QStringLiteral("⌘⇧L"));
    default:
      return std::nullopt;
    }
  };
  hooks.onContextMenuAction = [this](Action action) { performContextMenuAction(action); };
  hooks.localized = [](const QString& text) { return AppLocalization::currentString(text); };
  // Hooks and keyboard source go in before the first settings, so a pet that these switch on can
  // already ask for its placement.
  controller_->setHooks(std::move(hooks));
  controller_->liveliness().setKeyboardSource(keyboard_);
  applyDesktopPetSettings();
}

void DesktopPetFeature::captureStored(AppContext&, const StoredClipboardItem&) {
  if (controller_) controller_->liveliness().noteClipboardCapture();
}

void DesktopPetFeature::shuttingDown(AppContext&) {
  // The shared pointer is cleared first, so no one reading the state finds a destroyed controller.
  // Dropping the timer cancels a pending end of a hide, while the deadline stays in the settings
  // for the next start.
  if (appHooks_.state) appHooks_.state->controller = nullptr;
  temporaryHideEnd_.reset();
  controller_.reset();
  app_ = nullptr;
}

void DesktopPetFeature::performContextMenuAction(DesktopPetContextMenuAction action) {
  if (!app_) return;
  switch (action) {
  case Action::Summon:
    summonDesktopPet();
    break;
  case Action::HideThirtyMinutes:
  case Action::HideOneHour:
  case Action::HideFiveHours:
  case Action::HideUntilTomorrow:
    // The option is dereferenced unchecked, so these four actions must have one in
    // `DesktopPetTemporaryHide::option`. A new hide entry needs both that mapping and a case here,
    // or it falls through to the app's menu command.
    hideDesktopPet(*DesktopPetTemporaryHide::option(action));
    break;
  default:
    if (appHooks_.runMenuCommand) appHooks_.runMenuCommand(action);
    break;
  }
}

void DesktopPetFeature::summonDesktopPet() {
  if (!controller_ || !configuredOnce_) return;
  // Passing false leaves the applying to the next line, so it happens once. It has to come before
  // the move, since a hidden pet is disabled in the controller until the settings are applied. The
  // user's own on/off switch is not touched.
  clearTemporaryHide(false);
  applyDesktopPetSettings();
  controller_->placement().moveToDefaultDesktopPosition();
}

void DesktopPetFeature::hideDesktopPet(DesktopPetTemporaryHideOption option) {
  if (!app_) return;
  // One reading of the clock serves the deadline and the timer, so the schedule cannot find the
  // new hide already over.
  const QDateTime now = app_->clock().now();
  const QDateTime until = DesktopPetTemporaryHide::hiddenUntil(option, now);
  // A deadline that is not in the future changes nothing: no setting, no write, no animation.
  if (until <= now) return;
  app_->settings().desktopPetHiddenUntil.set(until);
  save([until](AppSettings& row) { row.desktopPetHiddenUntil = until; });
  refreshTemporaryHideSchedule(now);
  // The pet stays up while it dives into its portal; the settings, which now find it hidden,
  // apply when the play ends (at once when it cannot play).
  if (!controller_) return;
  // The animation may end after this feature is gone; the guarded pointer turns null then and the
  // callback does nothing.
  QPointer<DesktopPetFeature> self(this);
  controller_->portals().playTemporaryHideAnimation([self] {
    if (self) self->applyDesktopPetSettings();
  });
}

void DesktopPetFeature::refreshTemporaryHideSchedule(const QDateTime& now) {
  // Stopped before anything else, so a replaced deadline cannot fire and a removed one leaves no
  // timer running. The app pointer is used unchecked below: callers test it first.
  if (temporaryHideEnd_) temporaryHideEnd_->stop();
  const std::optional<QDateTime> until = app_->settings().desktopPetHiddenUntil();
  if (!until) return;
  if (*until <= now) {
    // False because `applyDesktopPetSettings`, which calls this, goes on to apply the settings
    // itself; true would apply them a second time from inside.
    clearTemporaryHide(false);
    return;
  }
  // One timer is made on first need and restarted for later hides. When it fires no one else is
  // applying settings, hence true.
  if (!temporaryHideEnd_)
    temporaryHideEnd_ =
        app_->clock().createTimer(Timer::Mode::SingleShot, [this] { clearTemporaryHide(true); });
  // The length is the distance from `now`: a deadline 30 minutes ahead gives 1,800,000 ms.
  temporaryHideEnd_->start(std::chrono::milliseconds(now.msecsTo(*until)));
}

void DesktopPetFeature::recheckTemporaryHide() {
  // The end of a hide is a timer on the monotonic clock, which stands still while the machine
  // sleeps: the deadline is read again from the wall clock, which ends the hide when it has
  // passed and schedules the end for the time really left otherwise.
  if (app_ && app_->settings().desktopPetHiddenUntil()) applyDesktopPetSettings();
}

void DesktopPetFeature::clearTemporaryHide(bool applySettings) {
  if (!app_) return;
  if (temporaryHideEnd_) temporaryHideEnd_->stop();
  // Without a deadline there is nothing to clear, so the stored row is not written. This lets
  // callers end a hide without asking whether one is on.
  if (app_->settings().desktopPetHiddenUntil()) {
    app_->settings().desktopPetHiddenUntil.set(std::nullopt);
    save([](AppSettings& row) { row.desktopPetHiddenUntil = std::nullopt; });
  }
  if (applySettings) applyDesktopPetSettings();
}

void DesktopPetFeature::applyDesktopPetSettings() {
  if (!app_ || !controller_ || !configuredOnce_) return;
  // Comes first because it may clear an expired deadline, which the lines below then no longer
  // see. It also starts the timer again for a hide that was stored in an earlier run.
  refreshTemporaryHideSchedule(app_->clock().now());
  const SettingsMirrors& m = app_->settings();
  const std::optional<QDateTime> hiddenUntil = m.desktopPetHiddenUntil();
  // The user's switch and the hide stay separate: the pet is enabled when the switch is on and no
  // deadline lies ahead, so the end of a hide does not show a pet that was switched off.
  const bool hidden = hiddenUntil && *hiddenUntil > app_->clock().now();
  DesktopPetSettings settings;
  settings.enabled = m.enableDesktopPet() && !hidden;
  settings.reactsToClipboard = m.desktopPetReactsToClipboard();
  settings.autoHideAtEdge = m.desktopPetAutoHideAtEdge();
  settings.followsKeyboard = m.desktopPetFollowsKeyboard();
  settings.clickToPaste = m.desktopPetClickToPaste();
  settings.doubleClickOpensQuickPaste = m.desktopPetDoubleClickOpensQuickPaste();
  // Limits what the controller gets, not what is stored: a mirror value of 7 is drawn at 6 and
  // stays 7 in the settings.
  settings.scale = std::clamp(m.desktopPetScale(), 2.0, 6.0);
  settings.appearance = {m.desktopPetTintColor(), int(m.desktopPetOpacity())};
  settings.eyeExpression = DesktopPetEyeExpressions::resolved(m.desktopPetEyeExpressionRawValue());
  settings.superFansCrownEnabled = m.desktopPetSuperFansCrownEnabled();
  settings.emojiDebugSelection = m.desktopPetEmojiDebugSelectionRawValue();
  controller_->applySettings(settings);
}

// Changes the stored row and nothing else; setting the mirror is the caller's part. `write` is
// copied into the job, and the callers' lambdas hold plain values instead of `this`, so the job
// depends on neither the caller's stack nor this feature. It fetches the row inside the job, edits
// it, and returns the result of saving.
void DesktopPetFeature::save(const std::function<void(AppSettings&)>& write) {
  if (!app_) return;
  app_->storeWriteRunner()([write](persistence::ModelContext& context) {
    auto row = SettingsAccess::fetchSettings(context);
    write(*row);
    context.update(row);
    return SettingsAccess::saveContext(context);
  });
}

// Callers must set the mirror before this: the settings are applied from the mirrors, not from the
// row being written, so a mirror set afterwards would leave the pet on the old value.
void DesktopPetFeature::store(const std::function<void(AppSettings&)>& write) {
  save(write);
  applyDesktopPetSettings();
}

// Turning the pet on brings it back now, from a hide for a while too: without a tray the
// settings page is where a user ends one early.
void DesktopPetFeature::setDesktopPetEnabled(bool value) {
  if (!app_) return;
  // Without this the deadline would still count in `applyDesktopPetSettings` and the pet would
  // stay away although switched on. False, because `store` applies the settings below. Switching
  // off leaves a running hide as it is.
  if (value) clearTemporaryHide(false);
  app_->settings().enableDesktopPet.set(value);
  store([value](AppSettings& row) { row.enableDesktopPet = value; });
}

// Builds a setter for a plain flag: mirror first, then row and controller through `store`. It
// works because mirror and row name the field alike. The old value is not compared, so setting the
// same one writes again.
#define OLVU_PET_FLAG_SETTER(Setter, field)                                                        \
  void DesktopPetFeature::Setter(bool value) {                                                     \
    if (!app_) return;                                                                             \
    app_->settings().field.set(value);                                                             \
    store([value](AppSettings& row) { row.field = value; });                                       \
  }
OLVU_PET_FLAG_SETTER(setDesktopPetReactsToClipboard, desktopPetReactsToClipboard)
OLVU_PET_FLAG_SETTER(setDesktopPetAutoHideAtEdge, desktopPetAutoHideAtEdge)
OLVU_PET_FLAG_SETTER(setDesktopPetFollowsKeyboard, desktopPetFollowsKeyboard)
OLVU_PET_FLAG_SETTER(setDesktopPetClickToPaste, desktopPetClickToPaste)
OLVU_PET_FLAG_SETTER(setDesktopPetDoubleClickOpensQuickPaste, desktopPetDoubleClickOpensQuickPaste)
#undef OLVU_PET_FLAG_SETTER

void DesktopPetFeature::setDesktopPetScale(double value) {
  if (!app_) return;
  const double scale = DesktopPetSettingValues::scale(value);
  // Compared after the value is put into its allowed form, and with a tolerance: a difference of
  // 0.0005 writes nothing, one of 0.01 does.
  if (std::abs(scale - app_->settings().desktopPetScale()) <= 0.001) return;
  app_->settings().desktopPetScale.set(scale);
  store([scale](AppSettings& row) { row.desktopPetScale = scale; });
}

void DesktopPetFeature::setDesktopPetTintColor(const QString& value) {
  if (!app_) return;
  const std::optional<QString> tint = DesktopPetSettingValues::tint(value);
  // Text that yields no tint is ignored and the present colour stays.
  if (!tint || *tint == app_->settings().desktopPetTintColor()) return;
  app_->settings().desktopPetTintColor.set(*tint);
  // The string is copied out of the optional, which ends with this function, while the job keeps
  // its own copy.
  store([t = *tint](AppSettings& row) { row.desktopPetTintColor = t; });
}

void DesktopPetFeature::setDesktopPetOpacity(qint64 value) {
  if (!app_) return;
  // The adjusted value is compared, not the raw one, so an input that comes out at the present
  // opacity causes no write.
  const int opacity = DesktopPetSettingValues::opacity(value);
  if (opacity == app_->settings().desktopPetOpacity()) return;
  app_->settings().desktopPetOpacity.set(opacity);
  store([opacity](AppSettings& row) { row.desktopPetOpacity = opacity; });
}

void DesktopPetFeature::setDesktopPetEyeExpression(const QString& value) {
  if (!app_) return;
  const QString eyes = DesktopPetSettingValues::eyeExpression(value);
  if (eyes == app_->settings().desktopPetEyeExpressionRawValue()) return;
  app_->settings().desktopPetEyeExpressionRawValue.set(eyes);
  store([eyes](AppSettings& row) { row.desktopPetEyeExpressionRaw = eyes; });
}

void DesktopPetFeature::setDesktopPetSuperFansCrownEnabled(bool value) {
  if (!app_ || value == app_->settings().desktopPetSuperFansCrownEnabled()) return;
  app_->settings().desktopPetSuperFansCrownEnabled.set(value);
  store([value](AppSettings& row) { row.desktopPetSuperFansCrownEnabled = value; });
}

void DesktopPetFeature::resetDesktopPetPosition() {
  if (!app_) return;
  // The remembered placements go before the settings are applied and the position is reset, so
  // `placementProvider` no longer hands the controller an old one on the way. The stored copy is
  // cleared next, and the visible pet moves last.
  if (appHooks_.state) appHooks_.state->placements.placements.clear();
  store([](AppSettings& row) { row.desktopPetSavedPlacementsData = std::nullopt; });
  if (controller_) controller_->placement().resetDesktopPosition();
}

} // namespace olvu
