/*
 * Decides when to ask the user to restart for a downloaded update. update() keeps the ready
 * version with its install handler and passes to presentIfNeeded(), which compares them with the
 * record in the preferences and either asks or arms the next attempt. The timer and the wake
 * signal both lead through recheckDeadline() back to presentIfNeeded(), so a question raised by
 * any route passes the same checks.
 */
#include "diagnostics/olvu_app_update_reminder_controller.h"

#include "foundation/clock.h"
#include "foundation/preferences.h"
#include "platform/system_wake.h"

#include <QTimer>

namespace olvu {

OlvuAppUpdateReminderController::OlvuAppUpdateReminderController(Preferences& userDefaults,
                                                                 Clock& clock, QTimeZone timeZone,
                                                                 AlertPresenter alertPresenter,
                                                                 SystemWakeNotifier* wakeNotifier)
    : userDefaults_(userDefaults), clock_(clock), timeZone_(std::move(timeZone)),
      alertPresenter_(std::move(alertPresenter)), wakeReceiver_(std::make_unique<QObject>()) {
  // With no notifier, only the timer and update() lead to a new attempt. The receiver is the
  // connection's context, so the connection ends with it when the controller is destroyed.
  if (wakeNotifier) {
    QObject::connect(wakeNotifier, &SystemWakeNotifier::didWake, wakeReceiver_.get(),
                     [this] { recheckDeadline(); });
  }
}

OlvuAppUpdateReminderController::~OlvuAppUpdateReminderController() {
  *alive_ = false;
  cancelTimer();
}

void OlvuAppUpdateReminderController::update(const OlvuAppUpdatePhase& phase,
                                             bool automaticallyDownloadsUpdates,
                                             std::function<void()> installHandler) {
  if (!automaticallyDownloadsUpdates || phase.kind() != OlvuAppUpdatePhase::Kind::ReadyToInstall) {
    clearPendingReminder();
    return;
  }
  pendingVersion_ = phase.version();
  installHandler_ = std::move(installHandler);
  presentIfNeeded();
}

void OlvuAppUpdateReminderController::clearPendingReminder() {
  pendingVersion_.reset();
  installHandler_ = nullptr;
  cancelTimer();
}

void OlvuAppUpdateReminderController::cancelTimer() {
  reminderTimer_.reset();
  deadline_.reset();
}

std::optional<OlvuAppUpdateReminderRecord> OlvuAppUpdateReminderController::storedReminder() const {
  const auto version = userDefaults_.string(QString::fromLatin1(kLastPromptedVersionKey));
  const auto promptedAt = userDefaults_.date(QString::fromLatin1(kLastPromptedAtKey));
  if (!version || !promptedAt) return std::nullopt;
  return OlvuAppUpdateReminderRecord{*version, *promptedAt};
}

void OlvuAppUpdateReminderController::storeReminder(const QString& version,
                                                    const QDateTime& promptedAt) {
  userDefaults_.set(QString::fromLatin1(kLastPromptedVersionKey), version);
  userDefaults_.set(QString::fromLatin1(kLastPromptedAtKey), promptedAt);
}

void OlvuAppUpdateReminderController::presentIfNeeded() {
  // The alert may run its own event loop, in which update() or a wake can arrive here again; this
  // keeps a second alert from opening over the first.
  if (isPresenting_) return;
  if (!pendingVersion_ || !installHandler_) return;
  const QDateTime now = clock_.now();
  // Days are compared by date in timeZone_, not by elapsed hours: asked at 23:50 and checked at
  // 00:10, the same version is asked about again after 20 minutes.
  if (const auto record = storedReminder();
      record && record->version == *pendingVersion_ &&
      record->promptedAt.toTimeZone(timeZone_).date() == now.toTimeZone(timeZone_).date()) {
    scheduleNextReminder(record->promptedAt);
    return;
  }
  storeReminder(*pendingVersion_, now);
  cancelTimer();
  // A copy, because update() or clearPendingReminder() may replace or drop the member while the
  // alert is up.
  const std::function<void()> install = installHandler_;
  isPresenting_ = true;
  // The local share keeps the flag readable even after the controller and its own members are
  // destroyed.
  const std::shared_ptr<bool> alive = alive_;
  const OlvuAppUpdateReminderChoice choice = alertPresenter_();
  if (!*alive) return; // the controller went away while the alert was up
  isPresenting_ = false;
  if (choice == OlvuAppUpdateReminderChoice::RestartNow) {
    cancelTimer();
    if (install) install();
  } else {
    // Counts from when the question opened, matching the stored record. Opened Monday 10:00 and
    // answered Tuesday 11:00, the next moment has already passed, so the timer is set for
    // 11:00:01.
    scheduleNextReminder(now);
  }
}

void OlvuAppUpdateReminderController::scheduleNextReminder(const QDateTime& reference) {
  cancelTimer();
  if (!pendingVersion_) return;
  // Adding a day in timeZone_ keeps the time of day over a daylight-saving change, where 24 hours
  // would shift it.
  const QDateTime next = reference.toTimeZone(timeZone_).addDays(1);
  if (!next.isValid()) return;
  const QDateTime soon = clock_.now().addSecs(1);
  const QDateTime fireAt = soon >= next ? soon : next;
  deadline_ = fireAt.toUTC();
  reminderTimer_ = clock_.createTimer(Timer::Mode::SingleShot, [this, alive = alive_] {
    // Asked outside the timer's own callback: asking replaces the timer.
    QTimer::singleShot(0, wakeReceiver_.get(), [this, alive] {
      if (*alive) recheckDeadline();
    });
  });
  reminderTimer_->start(
      std::chrono::milliseconds(std::max<qint64>(0, clock_.now().msecsTo(fireAt))));
}

void OlvuAppUpdateReminderController::recheckDeadline() {
  // The timer does not run during a suspend: a deadline passed meanwhile asks now.
  if (!deadline_ || clock_.now() < *deadline_) return;
  // Clearing the deadline first means that a wake and a timer callback arriving together ask only
  // once.
  cancelTimer();
  presentIfNeeded();
}

} // namespace olvu
