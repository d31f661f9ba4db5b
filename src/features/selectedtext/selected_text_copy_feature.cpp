#include "features/selectedtext/selected_text_copy_feature.h"

#include "features/selectedtext/selected_text_copy_controller.h"
#include "features/selectedtext/selected_text_copy_monitor.h"
#include "foundation/app_localization.h"
#include "foundation/persistence/model_context.h"
#include "lifecycle/app_context.h"
#include "platform/pasteboard.h"
#include "platform/workspace.h"
#include "settings/settings_access.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace olvu {

namespace {

// A shown window of Olvu that takes clicks lies under `point` (Qt's global space).
bool isOverOwnWindow(const QPointF& point) {
  const QPoint at = point.toPoint();
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window->isVisible() && !window->flags().testFlag(Qt::WindowTransparentForInput) &&
        window->geometry().contains(at))
      return true;
  }
  return false;
}

} // namespace

SelectedTextCopyFeature::SelectedTextCopyFeature(
    SelectedTextSource& source, PanelWindowSystem& windows, GlobalPointerMonitor& pointer,
    std::function<QSet<QString>()> blacklistedBundleIDs, QObject* parent)
    : QObject(parent), source_(source), windows_(windows), pointer_(pointer),
      blacklistedBundleIDs_(std::move(blacklistedBundleIDs)) {}

SelectedTextCopyFeature::~SelectedTextCopyFeature() = default;

void SelectedTextCopyFeature::configured(AppContext& app, const AppSettings&) {
  context_ = &app;
  if (!controller_ && app.screens()) {
    controller_ = std::make_unique<SelectedTextCopyController>(
        *app.screens(), windows_, app.clock(),
        [](const QString& key) { return AppLocalization::currentString(key); });
    SelectedTextCopyMonitorEnvironment env;
    env.source = &source_;
    env.pointer = &pointer_;
    env.screens = app.screens();
    env.clock = &app.clock();
    Workspace* workspace = &app.workspace();
    env.frontmostApplication = [workspace] { return workspace->frontmostApplication(); };
    env.ownBundleId = app.ownBundleId();
    env.blacklistedBundleIDs = [blacklisted = blacklistedBundleIDs_] {
      return blacklisted ? blacklisted() : QSet<QString>();
    };
    env.isOverOwnWindow = isOverOwnWindow;
    monitor_ = std::make_unique<SelectedTextCopyMonitor>(std::move(env));
    // Near the button the user means to use it: the selection is read again first.
    controller_->onExpanded = [this] {
      if (monitor_) monitor_->recheckShownSelection();
    };
    // The settings page switches the tool through the model: the watcher follows the switch.
    connect(&app.settings().enableSelectedTextCopy, &PublishedSignal::changed, this,
            &SelectedTextCopyFeature::refreshSelectedTextCopyMonitoring);
  }
  refreshSelectedTextCopyMonitoring();
}

void SelectedTextCopyFeature::started(AppContext&) {
  refreshSelectedTextCopyMonitoring();
}

void SelectedTextCopyFeature::appActivated(AppContext&) {
  refreshSelectedTextCopyMonitoring();
}

void SelectedTextCopyFeature::shuttingDown(AppContext&) {
  monitor_.reset();
  controller_.reset();
  context_ = nullptr;
}

void SelectedTextCopyFeature::refreshSelectedTextCopyMonitoring() {
  if (!monitor_ || !controller_ || !context_) return;
  const bool shouldRun = context_->settings().enableSelectedTextCopy() && source_.isTrusted();
  QPointer<SelectedTextCopyFeature> self(this);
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

void SelectedTextCopyFeature::setSelectedTextCopyEnabled(bool enabled) {
  if (!context_) return;
  context_->settings().enableSelectedTextCopy.set(enabled);
  context_->storeWriteRunner()([enabled](persistence::ModelContext& context) {
    auto row = SettingsAccess::fetchSettings(context);
    row->enableSelectedTextCopy = enabled;
    context.update(row);
    return SettingsAccess::saveContext(context);
  });
  refreshSelectedTextCopyMonitoring();
}

void SelectedTextCopyFeature::copySelectedText(const SelectedTextCopyCandidate& candidate) {
  if (!monitor_ || !context_) return;
  monitor_->suppressedCandidate = candidate;
  monitor_->publish(std::nullopt);
  // The selection may be gone since it was offered (cleared while its owner keeps it, or
  // taken anew): only a fresh reading of the same selection is copied, never the text the
  // button remembers. Written as the user's own copy would be, not reported as Olvu's:
  // capture records it.
  QPointer<SelectedTextCopyFeature> self(this);
  monitor_->confirmSelection(candidate, [self, text = candidate.text](bool stands) {
    if (!self || !stands || !self->context_) return;
    if (Pasteboard* pasteboard = self->context_->pasteboard()) pasteboard->write({.text = text});
  });
}

} // namespace olvu
