/*
 * Offers a copy tool for selected text and puts the text on the clipboard when the tool is used.
 * The monitor reports a candidate, the callback set in refreshSelectedTextCopyMonitoring() shows
 * or hides the controller's tool, and using it leads to copySelectedText(). That refresh is also
 * the one place where the monitor is started or stopped. configured() has to come first, because
 * the refresh returns early without a model, a monitor and a controller.
 */
#include "app/selected_text_copy_feature.h"

#include "app/app_model.h"
#include "app/applications_feature.h"
#include "features/selectedtext/selected_text_copy_controller.h"
#include "features/selectedtext/selected_text_copy_monitor.h"
#include "foundation/app_localization.h"
#include "foundation/persistence/model_context.h"
#include "platform/pasteboard.h"
#include "settings/settings_access.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace olvu {

namespace {

// A shown window of Olvu that takes clicks lies under `point` (Qt's global space).
bool isOverOwnWindow(const QPointF& point) {
  // Window geometry is in whole units, so the point is rounded first: (10.6, 20.2) is tested as
  // (11, 20).
  const QPoint at = point.toPoint();
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    // A window transparent for input does not count, as a click there reaches whatever lies below
    // it.
    if (window->isVisible() && !window->flags().testFlag(Qt::WindowTransparentForInput) &&
        window->geometry().contains(at))
      return true;
  }
  return false;
}

} // namespace

SelectedTextCopyFeature::SelectedTextCopyFeature(SelectedTextSource& source,
                                                 PanelWindowSystem& windows,
                                                 GlobalPointerMonitor& pointer, QObject* parent)
    : QObject(parent), source_(source), windows_(windows), pointer_(pointer) {}

SelectedTextCopyFeature::~SelectedTextCopyFeature() = default;

void SelectedTextCopyFeature::configured(AppContext& app, const AppSettings&) {
  AppModel& model = AppModel::of(app);
  model_ = &model;
  // Made once, however often this runs; a later call only refreshes. Without screens neither
  // object is made, and the next call tries again.
  if (!controller_ && model.screens()) {
    controller_ = std::make_unique<SelectedTextCopyController>(
        *model.screens(), windows_, model.clock(),
        [](const QString& key) { return AppLocalization::currentString(key); });
    // The source, pointer, screens and clock go in as raw pointers and must outlive the monitor,
    // which shuttingDown() drops.
    SelectedTextCopyMonitorEnvironment env;
    env.source = &source_;
    env.pointer = &pointer_;
    env.screens = model.screens();
    env.clock = &model.clock();
    QPointer<AppModel> weak(&model);
    env.frontmostApplication = [weak] {
      return weak ? weak->workspace().frontmostApplication() : std::nullopt;
    };
    env.ownBundleId = model.ownBundleId();
    env.blacklistedBundleIDs = [weak] {
      return weak ? weak->applications().blacklistedBundleIDs() : QSet<QString>();
    };
    env.isOverOwnWindow = isOverOwnWindow;
    monitor_ = std::make_unique<SelectedTextCopyMonitor>(std::move(env));
    // The settings page switches the tool through the model: the watcher follows the switch.
    connect(&model.enableSelectedTextCopy, &PublishedSignal::changed, this,
            &SelectedTextCopyFeature::refreshSelectedTextCopyMonitoring);
  }
  refreshSelectedTextCopyMonitoring();
}

void SelectedTextCopyFeature::started(AppContext&) {
  refreshSelectedTextCopyMonitoring();
}

// Nothing here reports a change in source_.isTrusted(), so it is asked again on each activation,
// and a permission granted in the meantime takes effect then.
void SelectedTextCopyFeature::appActivated(AppContext&) {
  refreshSelectedTextCopyMonitoring();
}

// Clearing these turns a later refresh, switch or copy into a no-op, since each checks them first.
void SelectedTextCopyFeature::shuttingDown(AppContext&) {
  monitor_.reset();
  controller_.reset();
  model_ = nullptr;
}

void SelectedTextCopyFeature::refreshSelectedTextCopyMonitoring() {
  if (!monitor_ || !controller_ || !model_) return;
  const bool shouldRun = model_->enableSelectedTextCopy() && source_.isTrusted();
  QPointer<SelectedTextCopyFeature> self(this);
  // Set before start(), so the first candidate already finds a handler. The callbacks hold this
  // feature weakly and check it again when the tool is used.
  monitor_->onCandidateChanged = [self](const std::optional<SelectedTextCopyCandidate>& value) {
    if (!self || !self->controller_) return;
    if (!value) return self->controller_->hide();
    self->controller_->show(*value, [self](const SelectedTextCopyCandidate& candidate) {
      if (self) self->copySelectedText(candidate);
    });
  };
  if (shouldRun && source_.isTrusted())
    monitor_->start();
  else
    monitor_->stop();
}

// The value in memory changes first, which reaches the watcher through the signal, and then the
// settings row is written. Without a model neither happens.
void SelectedTextCopyFeature::setSelectedTextCopyEnabled(bool enabled) {
  if (!model_) return;
  model_->enableSelectedTextCopy.set(enabled);
  model_->runStoreWrite([enabled](persistence::ModelContext& context) {
    auto row = SettingsAccess::fetchSettings(context);
    row->enableSelectedTextCopy = enabled;
    context.update(row);
    return SettingsAccess::saveContext(context);
  });
  refreshSelectedTextCopyMonitoring();
}

void SelectedTextCopyFeature::copySelectedText(const SelectedTextCopyCandidate& candidate) {
  if (!monitor_ || !model_) return;
  // The candidate is marked before the empty one is published, so the mark is already in place
  // while the tool is being hidden.
  monitor_->suppressedCandidate = candidate;
  monitor_->publish(std::nullopt);
  // Written as the user's own copy would be, not reported as Olvu's: capture records it.
  if (Pasteboard* pasteboard = model_->pasteboard()) pasteboard->write({.text = candidate.text});
}

} // namespace olvu
