/*
 * Ties stored copies to the magic-follow dot, and a click on the dot to a paste. Configuring
 * builds the controller once there are screens and observes two published settings; each stored
 * copy then shows the dot while the switch is on. The setters only store a setting, so a change
 * reaches the dot through the observers alone. Before configuring and after shutdown the context
 * is null, and the methods fall back to a default or do nothing.
 */
#include "features/magicfollow/magic_follow_feature.h"

#include "features/magicfollow/magic_follow_controller.h"
#include "foundation/app_localization.h"
#include "lifecycle/app_context.h"
#include "platform/workspace.h"

#include <QPointer>

namespace olvu {

namespace {

// An empty bundle id becomes an absent one, since the policy compares optionals. The app counts as
// running because both callers' apps come straight from the workspace.
MagicFollowPasteTargetSnapshot snapshot(const RunningApplication& app) {
  return {app.processId, app.bundleId().isEmpty() ? std::nullopt : std::optional(app.bundleId()),
          false};
}

} // namespace

MagicFollowFeature::MagicFollowFeature(PanelWindowSystem& windows, GlobalPointerMonitor* motion,
                                       QObject* parent)
    : QObject(parent), windows_(windows), motion_(motion) {}

MagicFollowFeature::~MagicFollowFeature() = default;

void MagicFollowFeature::configured(AppContext& app, const AppSettings&) {
  context_ = &app;
  // An existing controller is kept when this runs again, so a dot on screen survives; without
  // screens none is made, and a later call can still make it.
  if (!controller_ && app.screens()) {
    controller_ = std::make_unique<MagicFollowController>(
        *app.screens(), windows_, app.clock(),
        [](const QString& key) { return AppLocalization::currentString(key); });
    controller_->setMotionSource(motion_);
  }
  // Whoever changes the switch or the duration (the settings pages, a restore, these
  // setters), the dot shown follows the published value.
  disconnect(enabledObserver_);
  // Dropping the earlier connections keeps a repeated configuration from leaving two sets of
  // observers.
  disconnect(durationObserver_);
  enabledObserver_ = app.settings().enableMagicFollow.observe(this, [this] {
    if (controller_ && !isEnabled()) controller_->hide(QStringLiteral("disabled"));
  });
  durationObserver_ = app.settings().magicFollowDurationRaw.observe(this, [this] {
    if (controller_) controller_->updateDuration(duration());
  });
}

void MagicFollowFeature::shuttingDown(AppContext&) {
  disconnect(enabledObserver_);
  disconnect(durationObserver_);
  controller_.reset();
  context_ = nullptr;
}

bool MagicFollowFeature::isEnabled() const {
  return context_ && context_->settings().enableMagicFollow();
}

// A stored text that `fromRaw` does not know gives ten seconds, as does a missing context.
MagicFollowDuration MagicFollowFeature::duration() const {
  return MagicFollowDurations::fromRaw(context_ ? context_->settings().magicFollowDurationRaw()
                                                : QString())
      .value_or(MagicFollowDuration::TenSeconds);
}

// The target is resolved inside the callback, at the click, so switching applications while the
// dot is up changes where the paste goes.
void MagicFollowFeature::captureStored(AppContext&, const StoredClipboardItem&) {
  if (!controller_ || !isEnabled()) return;
  controller_->show(duration(), [this] {
    if (context_) context_->pasteCurrentClipboard(resolvePasteTargetApplication());
  });
}

// The same road as the settings pages' (the settings row, then the observers above).
void MagicFollowFeature::setMagicFollowEnabled(bool enabled) {
  if (context_)
    context_->storeSetting(context_->settings().enableMagicFollow, &AppSettings::enableMagicFollow,
                           enabled);
}

void MagicFollowFeature::setMagicFollowDuration(MagicFollowDuration duration) {
  if (context_)
    context_->storeSetting(context_->settings().magicFollowDurationRaw,
                           &AppSettings::magicFollowDurationRaw,
                           MagicFollowDurations::raw(duration));
}

std::optional<RunningApplication> MagicFollowFeature::resolvePasteTargetApplication() const {
  if (!context_) return std::nullopt;
  const Workspace& workspace = context_->workspace();
  const std::optional<RunningApplication> front = workspace.frontmostApplication();
  std::optional<RunningApplication> last;
  // Only the process id is remembered, so it is looked up among the running applications; one that
  // has quit leaves `last` empty.
  if (const std::optional<qint64> pid = context_->lastExternalFrontmostProcessID())
    for (const RunningApplication& app : workspace.runningApplications())
      if (app.processId == *pid) last = app;
  const QString own = context_->ownBundleId();
  const std::optional<qint64> chosen = MagicFollowPasteTargetPolicy::selectedProcessID(
      front ? std::optional(snapshot(*front)) : std::nullopt,
      last ? std::optional(snapshot(*last)) : std::nullopt,
      own.isEmpty() ? std::nullopt : std::optional(own));
  // The policy answers with an id alone, which is matched back to the application it came from.
  if (!chosen) return std::nullopt;
  if (front && front->processId == *chosen) return front;
  if (last && last->processId == *chosen) return last;
  return std::nullopt;
}

} // namespace olvu
