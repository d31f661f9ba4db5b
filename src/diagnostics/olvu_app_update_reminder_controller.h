#pragma once

#include "diagnostics/olvu_app_update_phase.h"

#include <QDateTime>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class Clock;
class Preferences;
class SystemWakeNotifier;
class Timer;

enum class OlvuAppUpdateReminderChoice { RestartLater, RestartNow };

// The version last asked about and when.
struct OlvuAppUpdateReminderRecord {
  QString version;
  QDateTime promptedAt;
  bool operator==(const OlvuAppUpdateReminderRecord&) const = default;
};

// Asks, at most once per calendar day for the same version, whether to restart now and
// install a downloaded update. The record of the last question is written before the
// question shows, so neither a crash nor a relaunch repeats it that day. The next attempt
// is a wall-clock deadline one day after the last question: the clock's timer only stands
// for it while the machine is awake, so it is checked again on every resume from suspend
// (and on every update() call) and asked at once when it has passed. GUI thread.
class OlvuAppUpdateReminderController final {
public:
  static constexpr const char* kLastPromptedVersionKey =
      "olvu.appUpdateReminder.lastPromptedVersion";
  static constexpr const char* kLastPromptedAtKey = "olvu.appUpdateReminder.lastPromptedAt";

  using AlertPresenter = std::function<OlvuAppUpdateReminderChoice()>;

  // `timeZone` decides which dates fall on the same day. `alertPresenter` asks the user (the
  // app's is the modal alert `presentOlvuAppUpdateReminderAlert`, diagnostics/windows).
  // `wakeNotifier` may be none.
  OlvuAppUpdateReminderController(Preferences& userDefaults, Clock& clock, QTimeZone timeZone,
                                  AlertPresenter alertPresenter,
                                  SystemWakeNotifier* wakeNotifier = nullptr);
  ~OlvuAppUpdateReminderController();
  OlvuAppUpdateReminderController(const OlvuAppUpdateReminderController&) = delete;
  OlvuAppUpdateReminderController& operator=(const OlvuAppUpdateReminderController&) = delete;

  // Takes the current phase: a version ready to install with automatic downloads on becomes
  // pending (and is asked about when due); anything else clears what was pending.
  void update(const OlvuAppUpdatePhase& phase, bool automaticallyDownloadsUpdates,
              std::function<void()> installHandler);
  void clearPendingReminder();
  void presentIfNeeded();
  std::optional<OlvuAppUpdateReminderRecord> storedReminder() const;
  void storeReminder(const QString& version, const QDateTime& promptedAt);
  // Arms the next attempt one calendar day after `reference` (or one second from now when
  // that moment has passed).
  void scheduleNextReminder(const QDateTime& reference);

  const std::optional<QString>& pendingVersion() const { return pendingVersion_; }
  // The wall-clock moment of the next attempt, none when none is armed.
  const std::optional<QDateTime>& reminderDeadline() const { return deadline_; }
  bool isPresenting() const { return isPresenting_; }

private:
  void cancelTimer();
  void recheckDeadline();

  Preferences& userDefaults_;
  Clock& clock_;
  QTimeZone timeZone_;
  AlertPresenter alertPresenter_;
  std::optional<QString> pendingVersion_;
  std::function<void()> installHandler_;
  std::unique_ptr<Timer> reminderTimer_;
  std::optional<QDateTime> deadline_;
  bool isPresenting_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<QObject> wakeReceiver_;
};

} // namespace olvu
