/*
 * Alternates the caller's check with event processing and a short sleep.
 */
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace olvu::test {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval) {
  const QDeadlineTimer deadline(timeout);
  while (!done()) {
    // Reached only after `done` has failed, so even a zero timeout asks once.
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(static_cast<unsigned long>(interval.count()));
  }
  return true;
}

} // namespace olvu::test
