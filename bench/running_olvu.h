#pragma once

// A started release `olvu` over a seeded data folder, as the benches that drive the running
// program from another X client use it; quit with SIGINT when it goes.
#include "olvu_launch_home.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <utility>
#include <vector>

#include <unistd.h>

namespace olvu::bench {

class RunningOlvu {
public:
  explicit RunningOlvu(int items) : home_(seededHome(items)) { start(); }
  ~RunningOlvu() {
    quit();
    // The data folder serves the benches after this one as the first start left it.
    for (const auto& [column, value] : restore_)
      setStoredSetting(column, value);
  }
  bool ready() const { return ready_; }
  pid_t pid() const { return static_cast<pid_t>(process_.processId()); }
  // Stops the program, sets a column of the stored settings row (which the first start wrote)
  // and starts it again over the same data folder; the column goes back to `restoreTo` when
  // this instance quits.
  bool restartWithSetting(const QString& column, int value, int restoreTo) {
    quit();
    restore_.emplace_back(column, restoreTo);
    const bool updated = setStoredSetting(column, value);
    start();
    return updated && ready_;
  }
  // User and system time of the whole process so far.
  double cpuMs() const {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid()));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks * 1000.0 / double(::sysconf(_SC_CLK_TCK));
  }
  double rssMB() const {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid()));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmRSS:"))
        return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
  }

private:
  void start() {
    // The guide and the launch-at-login invitation stay away, so each summons is the panel's.
    ready_ = false;
    QFile prefs(home_.filePath("config/com.brinmoor.olvu/com.brinmoor.olvu.json"));
    prefs.open(QIODevice::WriteOnly | QIODevice::Truncate);
    prefs.write(R"({"olvu.firstLaunchOnboardingCompleted": true,
                    "quickPasteSeedContentInstallationApplied": true,
                    "olvu.quickPasteLaunchAtLoginPrompt.count": 2})");
    prefs.close();
    process_.setProcessEnvironment(privateEnvironment(home_, runtime_));
    // The program's output goes to a file: a pipe nobody reads after "ready" would fill and
    // stop the program at its next line.
    const QString log = runtime_.filePath("olvu.log");
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(log);
    // Another build's program may be compared with this one's (before and after a change).
    process_.start(
        qEnvironmentVariable("OLVU_BENCH_PROGRAM", QStringLiteral(OLVU_BINARY_DIR "/src/olvu")),
        {});
    QElapsedTimer wait;
    wait.start();
    QFile err(log);
    while (!ready_ && wait.elapsed() < 60000 && process_.state() != QProcess::NotRunning) {
      process_.waitForFinished(50);
      if (!err.isOpen()) err.open(QIODevice::ReadOnly);
      if (err.isOpen()) {
        err.seek(0);
        ready_ = err.readAll().contains("ready");
      }
    }
  }
  void quit() {
    if (process_.state() == QProcess::NotRunning) return;
    ::kill(pid(), SIGINT);
    process_.waitForFinished(15000);
  }
  bool setStoredSetting(const QString& column, int value) {
    const QString store = home_.filePath("data/com.brinmoor.olvu/OlvuStores/settings.store");
    return QProcess::execute(
               "sqlite3",
               {store, QStringLiteral("UPDATE ZAPPSETTINGS SET %1 = %2").arg(column).arg(value)}) ==
           0;
  }

  const QTemporaryDir& home_;
  QTemporaryDir runtime_;
  QProcess process_;
  bool ready_ = false;
  std::vector<std::pair<QString, int>> restore_;
};

} // namespace olvu::bench
