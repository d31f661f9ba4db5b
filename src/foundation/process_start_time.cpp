#include "foundation/process_start_time.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <unistd.h>

namespace olvu::ProcessStartTime {
namespace {

// After the name, the state is field 3; the start time is field 22.
constexpr qsizetype kStartTimeAfterName = 22 - 3;

} // namespace

std::optional<std::chrono::milliseconds>
elapsedSinceStart(const QByteArray& stat, double secondsSinceBoot, long ticksPerSecond) {
  const qsizetype nameEnd = stat.lastIndexOf(')');
  if (nameEnd < 0 || ticksPerSecond <= 0) return std::nullopt;
  const QList<QByteArray> fields = stat.mid(nameEnd + 1).simplified().split(' ');
  if (fields.size() <= kStartTimeAfterName) return std::nullopt;
  bool ok = false;
  const qulonglong ticks = fields[kStartTimeAfterName].toULongLong(&ok);
  if (!ok) return std::nullopt;
  const double started = static_cast<double>(ticks) / static_cast<double>(ticksPerSecond);
  // The start is counted in whole ticks (10 ms), so a process read at once may seem to start
  // a moment in the future.
  const double age = std::max(0.0, secondsSinceBoot - started);
  return std::chrono::milliseconds(std::llround(age * 1000.0));
}

std::optional<std::chrono::milliseconds> elapsedSinceStart() {
  QFile file(QStringLiteral("/proc/self/stat"));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray stat = file.read(4096);
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
  const double secondsSinceBoot =
      static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
  return elapsedSinceStart(stat, secondsSinceBoot, sysconf(_SC_CLK_TCK));
}

} // namespace olvu::ProcessStartTime
