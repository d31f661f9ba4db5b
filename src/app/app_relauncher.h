#pragma once

#include "foundation/error.h"

#include <QStringList>

#include <chrono>
#include <expected>
#include <optional>

namespace olvu {

// What a relaunched instance is told: which process to outlive and how long to wait first.
struct RelaunchRequest {
  qint64 previousProcessId = 0;
  std::chrono::milliseconds delay{0};

  bool operator==(const RelaunchRequest&) const = default;
};

// Restarts the application. The new instance is started directly with an argument list (no
// shell, so no path is ever read as command text); it waits `delay`, then until the previous
// process has exited, and only then makes its single-instance check, so a relaunch is never
// refused by the instance that is still ending.
namespace AppRelauncher {

std::expected<void, Error> scheduleRelaunch(const QString& executablePath,
                                            std::chrono::milliseconds delay,
                                            qint64 previousProcessId);
// The running executable and this process.
std::expected<void, Error> scheduleRelaunch(std::chrono::milliseconds delay);

QStringList arguments(const RelaunchRequest& request);
// The request carried by a command line, none when it carries none or a malformed one.
std::optional<RelaunchRequest> requestFromArguments(const QStringList& arguments);

// True while `processId` exists and is not a zombie.
bool processIsRunning(qint64 processId);
// Sleeps the delay, then waits (up to `limit`) for the previous process to end. Returns
// false when it is still running at the limit.
bool waitForTurn(const RelaunchRequest& request,
                 std::chrono::milliseconds limit = std::chrono::seconds(15));

} // namespace AppRelauncher
} // namespace olvu
