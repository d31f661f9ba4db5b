/*
 * Brings the desktop's login item in line with the user's wish and runs the delayed invitation to
 * switch it on. A change stores the wish, compares it with the service's state, registers or
 * removes the item, and turns the state read afterwards into the status text. The invitation takes
 * its own path: scheduling starts a timer, its end repeats the checks, and a showing is recorded
 * in the user defaults.
 */
#include "app/launch_at_login_controller.h"

#include "app/app_model.h"
#include "app/launch_at_login_presentation.h"
#include "foundation/app_localization.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "quickpaste/panel/quick_paste_launch_at_login_prompt_schedule.h"
#include "settings/settings_access.h"

#include <QGuiApplication>

namespace olvu {

LaunchAtLoginController::LaunchAtLoginController(AppModel& model, LoginItemService* service,
                                                 QObject* parent)
    : QObject(parent), model_(model), service_(service) {}

LaunchAtLoginController::~LaunchAtLoginController() {
  disconnect(returnObserver_);
}

LoginItemState LaunchAtLoginController::state() const {
  return service_ ? service_->state() : LoginItemState::NotFound;
}

void LaunchAtLoginController::storeWish(bool enabled) {
  model_.launchAtLogin.set(enabled);
  model_.runStoreWrite([enabled](persistence::ModelContext& context) {
    auto row = SettingsAccess::fetchSettings(context);
    row.object.launchAtLogin = enabled;
    context.update(row);
    return SettingsAccess::saveContext(context);
  });
}

void LaunchAtLoginController::setLaunchAtLoginEnabled(bool enabled) {
  // Must come first: synchronize takes no wish of its own but reads the one published here.
  storeWish(enabled);
  // Recorded here too, because synchronize does not reach its own write of the flag when the item
  // is already registered.
  if (enabled) model_.defaults().set(kAuthorizationRequestedKey, true);
  synchronize(enabled, true);
}

void LaunchAtLoginController::synchronize(bool allowInitialAuthorizationRequest,
                                          bool userInitiated) {
  const AppInterfaceLanguage language = model_.interfaceLanguagePreference();
  const auto failureText = [&](const char* key, const Error& error) {
    return AppLocalization::formattedString(QString::fromUtf8(key), language, {error.description});
  };
  const LoginItemState before = state();
  // An item waiting for approval counts as registered: it is not registered again, and switching
  // off removes it.
  const bool registered =
      before == LoginItemState::Enabled || before == LoginItemState::RequiresApproval;
  std::optional<QString> failure;
  if (model_.launchAtLogin() && !registered && service_) {
    const bool requestedBefore =
        model_.defaults().boolean(kAuthorizationRequestedKey).value_or(false);
    // A user's action registers whenever the item is missing. An automatic call does so only if
    // allowed and no request is on record, so a second automatic call leaves the item alone.
    if (userInitiated || (allowInitialAuthorizationRequest && !requestedBefore)) {
      model_.defaults().set(kAuthorizationRequestedKey, true);
      if (auto done = service_->registerItem(); !done) {
        // An error counts only if the item is still missing afterwards; when the state now reads
        // as waiting for approval, no failure is kept.
        const LoginItemState after = state();
        if (after != LoginItemState::Enabled && after != LoginItemState::RequiresApproval)
          failure = failureText("启用失败：%@", done.error());
      }
      // Also runs after success, where the empty value removes an earlier message.
      model_.launchAtLoginErrorMessage.set(failure);
    }
  } else if (!model_.launchAtLogin() && registered && service_) {
    if (auto done = service_->unregisterItem(); !done)
      failure = failureText("关闭失败：%@", done.error());
    model_.launchAtLoginErrorMessage.set(failure);
  }
  // Read again, since registering or removing may have changed the state read at the start.
  const LoginItemState after = state();
  if (failure) {
    // The switch shows what the desktop holds, never a wish that could not be written.
    const bool holds =
        after == LoginItemState::Enabled || after == LoginItemState::RequiresApproval;
    // If removal fails and the item is still enabled, the wish is false but the desktop holds
    // true, so the wish goes back to true.
    if (model_.launchAtLogin() != holds) storeWish(holds);
  }
  updatePresentation(after);
}

void LaunchAtLoginController::refreshStatus() {
  updatePresentation(state());
}

void LaunchAtLoginController::updatePresentation(LoginItemState state) {
  const auto shown = LaunchAtLoginPresentation::of(state, model_.launchAtLogin());
  model_.launchAtLoginRequiresApproval.set(shown.requiresApproval);
  model_.launchAtLoginStatusText.set(
      AppLocalization::string(shown.statusKey, model_.interfaceLanguagePreference()));
  if (shown.clearsError) model_.launchAtLoginErrorMessage.set(std::nullopt);
}

void LaunchAtLoginController::openLoginItemsSettings() {
  if (service_) service_->openLoginItemsSettings();
  // Opening the folder twice must leave one observer, not two.
  disconnect(returnObserver_);
  returnObserver_ = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                            [this](Qt::ApplicationState state) {
                              if (state == Qt::ApplicationActive) applicationReturned();
                            });
}

void LaunchAtLoginController::applicationReturned() {
  // Only the first return counts; otherwise each later activation would bring the settings window
  // forward again.
  disconnect(returnObserver_);
  if (revealSettingsWindow) revealSettingsWindow();
  refreshStatus();
}

std::optional<QDateTime> LaunchAtLoginController::promptLastPromptedAt() const {
  return model_.defaults().date(kPromptLastPromptedAtKey);
}

int LaunchAtLoginController::promptCount() const {
  return int(model_.defaults().integer(kPromptCountKey).value_or(0));
}

// Reads the current values at each call, since it is asked both when scheduling and when the delay
// ends.
bool LaunchAtLoginController::promptEligible() const {
  QuickPasteLaunchAtLoginPromptSchedule::Inputs inputs;
  inputs.launchAtLoginEnabled = model_.launchAtLogin();
  inputs.needsApproval = model_.launchAtLoginRequiresApproval();
  inputs.count = promptCount();
  inputs.lastPromptedAt = promptLastPromptedAt();
  inputs.now = model_.clock().now();
  return QuickPasteLaunchAtLoginPromptSchedule::mayPrompt(inputs);
}

void LaunchAtLoginController::schedulePromptIfNeeded() {
  // A new showing drops the pending timer, so the delay counts from the latest one.
  promptTimer_.reset();
  if (!promptEligible()) {
    model_.quickPasteShowsLaunchAtLoginPrompt.set(false);
    return;
  }
  promptTimer_ = model_.clock().createTimer(Timer::Mode::SingleShot, [this] {
    // Not inside the timer's own callback: the handler drops the timer.
    QMetaObject::invokeMethod(
        this, [this] { promptDelayElapsed(); }, Qt::QueuedConnection);
  });
  promptTimer_->start(QuickPasteLaunchAtLoginPromptSchedule::kDelay);
}

void LaunchAtLoginController::promptDelayElapsed() {
  // The call arrives through the event queue, so cancelPrompt may have dropped the timer in
  // between; nothing is shown then.
  if (!promptTimer_) return;
  promptTimer_.reset();
  if (!panelAllowsPrompt || !panelAllowsPrompt() || model_.quickPasteLockArmed()) return;
  // The switch or the approval may have changed during the delay.
  if (!promptEligible()) return;
  // Counted as soon as it is shown, whatever the user does with it. The next eligibility check
  // reads this count and time.
  recordPromptShown();
  model_.quickPasteShowsLaunchAtLoginPrompt.set(true);
}

void LaunchAtLoginController::cancelPrompt() {
  promptTimer_.reset();
  model_.quickPasteShowsLaunchAtLoginPrompt.set(false);
}

void LaunchAtLoginController::recordPromptShown() {
  const int count = QuickPasteLaunchAtLoginPromptSchedule::countAfterPrompt(promptCount());
  model_.defaults().set(kPromptCountKey, qint64(count));
  model_.defaults().set(kPromptLastPromptedAtKey, model_.clock().now());
}

} // namespace olvu
