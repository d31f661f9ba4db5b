#pragma once

#include "foundation/clock.h"
#include "platform/system_wake.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <memory>

namespace olvu {

// Resume from suspend on Linux: logind's PrepareForSleep(false) on the system bus; the
// session turning active again: the "Active" property of this process's logind session. Without
// a system bus (containers, minimal sessions) a coarse check every minute notices a wall
// clock that moved much further than the monotonic clock, which does not count suspend.
class LogindWakeNotifier final : public SystemWakeNotifier {
  Q_OBJECT
public:
  explicit LogindWakeNotifier(Clock& clock = Clock::system(), QObject* parent = nullptr);
  ~LogindWakeNotifier() override;

  bool usesLogind() const { return usesLogind_; }

  // The fallback rule: a wall-clock step this much beyond the monotonic one means a suspend.
  static bool looksLikeResume(std::chrono::milliseconds wallElapsed,
                              std::chrono::milliseconds monotonicElapsed);

  // Whether a PropertiesChanged of a logind session says it became active; `invalidated`
  // names properties whose new value must be read.
  enum class SessionChange { None, Active, ReadActive };
  static SessionChange sessionChange(const QVariantMap& changed, const QStringList& invalidated);

private Q_SLOTS:
  void onPrepareForSleep(bool sleeping);
  void onSessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                  const QStringList& invalidated);

private:
  void startCoarseCheck();
  void watchSession();
  void readSessionActive();
  void coarseCheck();

  Clock& clock_;
  bool usesLogind_ = false;
  QString sessionPath_;
  bool sessionActive_ = true;
  std::unique_ptr<Timer> coarseTimer_;
  QDateTime lastWall_;
  std::chrono::milliseconds lastMonotonic_{0};
};

} // namespace olvu
