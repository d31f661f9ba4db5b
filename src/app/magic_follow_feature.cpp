/*
 * Shows a dot after each stored copy while magic follow is enabled, and pastes the clipboard into
 * a resolved target application when the dot's action runs. Configuring the feature binds the
 * model, makes the controller and observes the two settings; shutting down undoes this. The
 * setters only write the settings row, and the dot reacts through the observed values. Target
 * resolution is public to other features too: the desktop pet uses the same one.
 */
#include "app/magic_follow_feature.h"

#include "app/app_model.h"
#include "app/frontmost_application_tracker.h"
#include "app/paste_automation.h"
#include "app/settings_row_writer.h"
#include "features/magicfollow/magic_follow_controller.h"
#include "foundation/app_localization.h"
#include "quickpaste/commands/paste_automation_gate.h"

#include <QPointer>

namespace olvu {

namespace {

// An empty bundle id becomes no value, so the policy never compares an empty string as if it were
// an id.
MagicFollowPasteTargetSnapshot snapshot(const RunningApplication& app) {
  return {app.processId, app.bundleId().isEmpty() ? std::nullopt : std::optional(app.bundleId()),
          false};
}

} // namespace

MagicFollowFeature::MagicFollowFeature(PanelWindowSystem& windows, QObject* parent)
    : QObject(parent), windows_(windows) {}

MagicFollowFeature::~MagicFollowFeature() = default;

// Runs again whenever a store is attached, including after a live provider switch, so each step
// here has to bear repeating.
void MagicFollowFeature::configured(AppContext& app, const AppSettings&) {
  AppModel& model = AppModel::of(app);
  model_ = &model;
  // The controller is kept across repeated calls. Without screens none is made, and a later call
  // tries again.
  if (!controller_ && model.screens())
    controller_ = std::make_unique<MagicFollowController>(
        *model.screens(), windows_, model.clock(),
        [](const QString& key) { return AppLocalization::currentString(key); });
  // Whoever changes the switch or the duration (the settings pages, a restore, these
  // setters), the dot shown follows the published value.
  disconnect(enabledObserver_);
  disconnect(durationObserver_);
  // Only switching off acts at once; after switching on, the dot waits for the next stored copy.
  enabledObserver_ = model.enableMagicFollow.observe(this, [this] {
    if (controller_ && !isEnabled()) controller_->hide(QStringLiteral("disabled"));
  });
  durationObserver_ = model.magicFollowDurationRaw.observe(this, [this] {
    if (controller_) controller_->updateDuration(duration());
  });
}

// Once the model pointer is cleared, the feature reports itself disabled, the setters do nothing
// and no paste target is resolved.
void MagicFollowFeature::shuttingDown(AppContext&) {
  disconnect(enabledObserver_);
  disconnect(durationObserver_);
  controller_.reset();
  model_ = nullptr;
}

bool MagicFollowFeature::isEnabled() const {
  return model_ && model_->enableMagicFollow();
}

// A raw value that maps to no known duration falls back to ten seconds.
MagicFollowDuration MagicFollowFeature::duration() const {
  return MagicFollowDurations::fromRaw(model_ ? model_->magicFollowDurationRaw() : QString())
      .value_or(MagicFollowDuration::TenSeconds);
}

void MagicFollowFeature::captureStored(AppContext& app, const StoredClipboardItem&) {
  AppModel& model = AppModel::of(app);
  if (!controller_ || !isEnabled()) return;
  QPointer<AppModel> weak(&model);
  // The target is resolved when the action runs, not when the copy was stored, so an application
  // switch in between counts. The model may have gone by then, hence the weak pointer.
  controller_->show(duration(), [this, weak] {
    if (!weak) return;
    if (PasteAutomationGate* gate = weak->pasteAutomation().gate())
      gate->pasteCurrentClipboard(resolvePasteTargetApplication());
  });
}

void MagicFollowFeature::setMagicFollowEnabled(bool enabled) {
  if (model_) model_->settingsRow().setMagicFollowEnabled(enabled);
}

void MagicFollowFeature::setMagicFollowDuration(MagicFollowDuration duration) {
  if (model_) model_->settingsRow().setMagicFollowDuration(MagicFollowDurations::raw(duration));
}

std::optional<RunningApplication> MagicFollowFeature::resolvePasteTargetApplication() const {
  if (!model_) return std::nullopt;
  const Workspace& workspace = model_->workspace();
  const std::optional<RunningApplication> front = workspace.frontmostApplication();
  std::optional<RunningApplication> last;
  // The tracker keeps only a process id, so the application is looked up among those running; if
  // it has quit, there is no last candidate.
  if (const std::optional<qint64> pid = model_->frontmost().lastExternalFrontmostProcessID())
    for (const RunningApplication& app : workspace.runningApplications())
      if (app.processId == *pid) last = app;
  const QString own = model_->ownBundleId();
  const std::optional<qint64> chosen = MagicFollowPasteTargetPolicy::selectedProcessID(
      front ? std::optional(snapshot(*front)) : std::nullopt,
      last ? std::optional(snapshot(*last)) : std::nullopt,
      own.isEmpty() ? std::nullopt : std::optional(own));
  if (!chosen) return std::nullopt;
  // The policy answers with an id, which is matched back to a candidate. With 40 in front and 31
  // last, an answer of 31 returns the last one.
  if (front && front->processId == *chosen) return front;
  if (last && last->processId == *chosen) return last;
  return std::nullopt;
}

} // namespace olvu
