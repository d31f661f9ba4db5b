#include "app/startup_warmup.h"

#include "app/app_model.h"
#include "app/app_model_environment.h"
#include "features/applications/applications_feature.h"
#include "features/sync/sync_feature.h"
#include "foundation/clock.h"
#include "foundation/heap_return.h"

#include <QTimer>

namespace olvu {
namespace {

constexpr std::chrono::milliseconds kWarmupRetryDelay{1000};
// After the last step, when the heap its reads and their results left behind goes back to
// the system (the reads the steps start have landed by then).
constexpr std::chrono::milliseconds kHeapReturnAfterWarmup{1500};

} // namespace

StartupWarmup::StartupWarmup(AppModel& model) : model_(model) {}

StartupWarmup::~StartupWarmup() = default;

void StartupWarmup::schedule(std::chrono::milliseconds delay) {
  const quint64 generation = run_.next();
  timer_ = model_.clock().createTimer(Timer::Mode::SingleShot, [this, generation] {
    // Run outside the timer's own callback: a retry replaces the timer.
    QTimer::singleShot(0, this, [this, generation] {
      if (run_.isCurrent(generation)) runSteps(0);
    });
  });
  timer_->start(delay);
}

void StartupWarmup::cancel() {
  run_.invalidate();
  timer_.reset();
}

bool StartupWarmup::isPending() const {
  return timer_ && timer_->isActive();
}

void StartupWarmup::runSteps(int step) {
  const quint64 generation = run_.current();
  if (step == 0) {
    // The panels stay responsive: the warm-up waits while one is in use.
    if (model_.quickPaste().inUse()) {
      schedule(kWarmupRetryDelay);
      return;
    }
    timer_.reset();
  }
  const QList<Feature*>& features = model_.features().all();
  if (step >= features.size()) {
    if (SyncFeature* sync = model_.feature<SyncFeature>()) sync->refreshICloudAccountStatus();
    if (model_.environment().features) model_.applications().sanitizeUninstalledApps();
    completed_ = true;
    // Not under a panel in use: the trim holds each arena's lock while it walks it, and the
    // panel's own release trims after it hides.
    QTimer::singleShot(kHeapReturnAfterWarmup, this, [this] {
      if (!model_.quickPaste().inUse()) HeapReturn::trimInBackground();
    });
    return;
  }
  features[step]->warmedUp(model_);
  // Yield to other GUI-thread work between features; a newer schedule cancels this run.
  QTimer::singleShot(0, this, [this, step, generation] {
    if (run_.isCurrent(generation)) runSteps(step + 1);
  });
}

} // namespace olvu
