#pragma once

#include "diagnostics/disk_space_policy.h"
#include "foundation/clock.h"
#include "foundation/error.h"

#include <QMetaObject>
#include <QObject>

#include <expected>
#include <functional>
#include <memory>

namespace olvu {

class Preferences;
class SystemWakeNotifier;

// Watches the free space of the volume its provider measures (the app's: the one holding the
// stores): runs the policy, keeps its state under "olvu.diskSpaceMonitoring.state.v1",
// reports each evaluation and schedules the next check (5 hours while healthy, 10 minutes
// below 2 GB, 30 seconds while storing is paused, at once after a successful write while
// paused, and after every resume). GUI thread only.
class DiskSpaceMonitor final : public QObject {
  Q_OBJECT
public:
  using State = DiskSpaceMonitoringPolicy::State;
  using Evaluation = DiskSpaceMonitoringPolicy::Evaluation;
  using CapacityProvider = std::function<std::expected<qint64, Error>()>;

  static inline const QString kStateKey = QStringLiteral("olvu.diskSpaceMonitoring.state.v1");

  explicit DiskSpaceMonitor(Preferences& preferences,
                            CapacityProvider provider = systemAvailableCapacity,
                            Clock& clock = Clock::system(), QObject* parent = nullptr);
  ~DiskSpaceMonitor() override;

  std::function<void(const Evaluation&)> onEvaluation;

  const State& state() const { return state_; }
  static State loadState(const Preferences& preferences);
  // Free bytes for an unprivileged user on the home folder's volume.
  static std::expected<qint64, Error> systemAvailableCapacity();
  // Free bytes for an unprivileged user on the volume holding `folder`.
  static std::expected<qint64, Error> availableCapacity(const QString& folder);

  void installWakeObserverIfNeeded(SystemWakeNotifier& notifier);
  void checkNow();
  // A write failed for lack of space: pause at once (critical alert once per episode).
  void recordOutOfSpaceWriteFailure();
  // A store write succeeded: while paused, checks at once.
  void noteSuccessfulWrite();
  void apply(const Evaluation& evaluation);

  // The delay of the pending check in seconds, if one is pending (tests, diagnostics).
  std::optional<double> scheduledCheckInterval() const { return scheduledInterval_; }

private:
  void scheduleNextCheck(double seconds);

  Preferences& preferences_;
  CapacityProvider provider_;
  Clock& clock_;
  State state_;
  std::unique_ptr<Timer> scheduledCheck_;
  std::optional<double> scheduledInterval_;
  QMetaObject::Connection wakeObserver_;
};

} // namespace olvu
