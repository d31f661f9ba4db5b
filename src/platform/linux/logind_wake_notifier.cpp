/*
 * Emits didWake after a suspend and sessionBecameActive when the login session turns active again.
 * The constructor settles on one source: logind's signals on the system bus or, when that
 * subscription cannot be made, a repeating timer that compares two clocks. With logind, the
 * session's path is asked for first, and its reply makes the subscription to property changes.
 * Pushed changes and values read on request both update sessionActive_, so only a move from
 * inactive to active is reported. The timer reports wakes alone.
 */
#include "platform/linux/logind_wake_notifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

using namespace std::chrono_literals;

namespace olvu {

namespace {
constexpr std::chrono::milliseconds kCoarseInterval = 60s;
constexpr std::chrono::milliseconds kResumeSlack = 30s;
} // namespace

LogindWakeNotifier::LogindWakeNotifier(Clock& clock, QObject* parent)
    : SystemWakeNotifier(parent), clock_(clock) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (bus.isConnected() && bus.interface() &&
      bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1"))) {
    usesLogind_ = bus.connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(onPrepareForSleep(bool)));
    if (usesLogind_) watchSession();
  }
  if (!usesLogind_) startCoarseCheck();
}

LogindWakeNotifier::~LogindWakeNotifier() = default;

bool LogindWakeNotifier::looksLikeResume(std::chrono::milliseconds wallElapsed,
                                         std::chrono::milliseconds monotonicElapsed) {
  // After a ten-minute suspend the wall clock may have moved 660 s and the monotonic one 60 s: the
  // 600 s between them passes the 30 s slack. A wall clock set back gives a negative difference
  // and does not count.
  return wallElapsed - monotonicElapsed >= kResumeSlack;
}

void LogindWakeNotifier::onPrepareForSleep(bool sleeping) {
  // logind sends the signal twice, with true before the suspend and false after it.
  if (!sleeping) Q_EMIT didWake();
}

namespace {
const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kSessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
} // namespace

LogindWakeNotifier::SessionChange
LogindWakeNotifier::sessionChange(const QVariantMap& changed, const QStringList& invalidated) {
  const auto active = changed.constFind(QStringLiteral("Active"));
  // A value sent along with the change settles the matter; the invalidated list counts only
  // without one.
  if (active != changed.constEnd())
    return active->toBool() ? SessionChange::Active : SessionChange::None;
  return invalidated.contains(QStringLiteral("Active")) ? SessionChange::ReadActive
                                                        : SessionChange::None;
}

void LogindWakeNotifier::watchSession() {
  // The session this process runs in, asked without blocking.
  QDBusMessage call = QDBusMessage::createMethodCall(
      kLogind, QStringLiteral("/org/freedesktop/login1"),
      QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("GetSessionByPID"));
  call << quint32(QCoreApplication::applicationPid());
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *w;
    // Without a session path there is nothing to subscribe to; wakes are still reported, as their
    // subscription is separate.
    if (reply.isError()) return;
    sessionPath_ = reply.value().path();
    QDBusConnection::systemBus().connect(
        kLogind, sessionPath_, kProperties, QStringLiteral("PropertiesChanged"), this,
        SLOT(onSessionPropertiesChanged(QString, QVariantMap, QStringList)));
  });
}

void LogindWakeNotifier::onSessionPropertiesChanged(const QString& interface,
                                                    const QVariantMap& changed,
                                                    const QStringList& invalidated) {
  if (interface != kSessionInterface) return;
  switch (sessionChange(changed, invalidated)) {
  case SessionChange::Active:
    // The flag starts out true, so an Active report is silent until an inactive state has been
    // seen.
    if (!sessionActive_) Q_EMIT sessionBecameActive();
    sessionActive_ = true;
    return;
  case SessionChange::ReadActive:
    readSessionActive();
    return;
  case SessionChange::None:
    // None stands both for Active turning false and for a change that does not mention it; only
    // the first may clear the flag.
    if (changed.contains(QStringLiteral("Active"))) sessionActive_ = false;
    return;
  }
}

void LogindWakeNotifier::readSessionActive() {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kLogind, sessionPath_, kProperties, QStringLiteral("Get"));
  call << kSessionInterface << QStringLiteral("Active");
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *w;
    // A failed read keeps the last known state.
    if (reply.isError()) return;
    const bool active = reply.value().variant().toBool();
    if (active && !sessionActive_) Q_EMIT sessionBecameActive();
    sessionActive_ = active;
  });
}

void LogindWakeNotifier::startCoarseCheck() {
  // Both baselines are taken before the timer starts, so the first check measures a real interval.
  lastWall_ = clock_.now();
  lastMonotonic_ = clock_.monotonic();
  coarseTimer_ = clock_.createTimer(Timer::Mode::Repeating, [this] { coarseCheck(); });
  coarseTimer_->start(kCoarseInterval);
}

void LogindWakeNotifier::coarseCheck() {
  const QDateTime wall = clock_.now();
  const std::chrono::milliseconds monotonic = clock_.monotonic();
  const bool resumed = looksLikeResume(std::chrono::milliseconds(lastWall_.msecsTo(wall)),
                                       monotonic - lastMonotonic_);
  // The baselines move at every check, so one suspend is reported once and small drifts between
  // the clocks do not add up.
  lastWall_ = wall;
  lastMonotonic_ = monotonic;
  if (resumed) Q_EMIT didWake();
}

} // namespace olvu
