/*
 * Hands a restart over from one process to the next by way of the command line. The old process
 * encodes its id and a delay as two options and starts a detached copy; the new one parses them
 * back and polls until the old process is gone. No other channel links the two, so writer and
 * parser have to agree on the option text.
 */
#include "app/app_relauncher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>

namespace olvu::AppRelauncher {

namespace {
// Shared by the writer and the parser. Process 4321 with a 250 ms delay becomes
// "--relaunch-after-pid=4321" and "--relaunch-delay-ms=250".
const QString kPidOption = QStringLiteral("--relaunch-after-pid=");
const QString kDelayOption = QStringLiteral("--relaunch-delay-ms=");
} // namespace

QStringList arguments(const RelaunchRequest& request) {
  return {kPidOption + QString::number(request.previousProcessId),
          kDelayOption + QString::number(request.delay.count())};
}

// Unrelated arguments are skipped, and a repeated option takes its last value. A missing delay
// means 0, but a delay without a process id yields no request.
std::optional<RelaunchRequest> requestFromArguments(const QStringList& arguments) {
  std::optional<qint64> pid;
  qint64 delayMs = 0;
  for (const QString& argument : arguments) {
    bool ok = false;
    if (argument.startsWith(kPidOption)) {
      const qint64 value = argument.mid(kPidOption.size()).toLongLong(&ok);
      if (!ok || value <= 0) return std::nullopt;
      pid = value;
    } else if (argument.startsWith(kDelayOption)) {
      const qint64 value = argument.mid(kDelayOption.size()).toLongLong(&ok);
      // A value out of range rejects the whole request instead of being clamped: 60000 is
      // accepted, 60001 is not.
      if (!ok || value < 0 || value > 60'000) return std::nullopt;
      delayMs = value;
    }
  }
  if (!pid) return std::nullopt;
  return RelaunchRequest{*pid, std::chrono::milliseconds(delayMs)};
}

std::expected<void, Error> scheduleRelaunch(const QString& executablePath,
                                            std::chrono::milliseconds delay,
                                            qint64 previousProcessId) {
  QProcess process;
  process.setProgram(executablePath);
  process.setArguments(arguments({previousProcessId, delay}));
  process.setStandardInputFile(QProcess::nullDevice());
  if (!process.startDetached()) {
    return std::unexpected(Error{.domain = QStringLiteral("Process"),
                                 .code = static_cast<qint64>(process.error()),
                                 .description = process.errorString(),
                                 .typeName = QStringLiteral("ProcessError")});
  }
  return {};
}

std::expected<void, Error> scheduleRelaunch(std::chrono::milliseconds delay) {
  return scheduleRelaunch(QCoreApplication::applicationFilePath(), delay,
                          QCoreApplication::applicationPid());
}

bool processIsRunning(qint64 processId) {
  if (processId <= 0) return false;
  // Signal 0 delivers nothing and merely checks that the process exists. EPERM means it exists but
  // belongs to someone else, so it counts as running.
  if (::kill(static_cast<pid_t>(processId), 0) != 0 && errno != EPERM) return false;
  // A zombie has released everything it held; it only waits for its parent to reap it.
  QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
  // The process was found just above, so an unreadable stat file is taken as still running.
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray line = stat.read(4096);
  // The name in parentheses may itself contain ")", so the last one is sought. In "42 (a)b) Z 1"
  // it sits at index 7, and the state letter at index 9.
  const qsizetype close = line.lastIndexOf(')');
  return !(close >= 0 && close + 2 < line.size() && line.at(close + 2) == 'Z');
}

// The limit starts after the delay: 500 ms of delay with a 15 s limit can take about 15.5 s. The
// process is tested before the clock, so one already gone gives true even with a zero limit.
bool waitForTurn(const RelaunchRequest& request, std::chrono::milliseconds limit) {
  if (request.delay.count() > 0) QThread::msleep(static_cast<unsigned long>(request.delay.count()));
  QElapsedTimer elapsed;
  elapsed.start();
  while (processIsRunning(request.previousProcessId)) {
    if (elapsed.elapsed() >= limit.count()) return false;
    QThread::msleep(20);
  }
  return true;
}

} // namespace olvu::AppRelauncher
