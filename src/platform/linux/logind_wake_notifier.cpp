#include "platform/linux/logind_wake_notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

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
  }
  if (!usesLogind_) startCoarseCheck();
}

LogindWakeNotifier::~LogindWakeNotifier() = default;

bool LogindWakeNotifier::looksLikeResume(std::chrono::milliseconds wallElapsed,
                                         std::chrono::milliseconds monotonicElapsed) {
  return wallElapsed - monotonicElapsed >= kResumeSlack;
}

void LogindWakeNotifier::onPrepareForSleep(bool sleeping) {
  if (!sleeping) Q_EMIT didWake();
}

void LogindWakeNotifier::startCoarseCheck() {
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
  lastWall_ = wall;
  lastMonotonic_ = monotonic;
  if (resumed) Q_EMIT didWake();
}

} // namespace olvu
