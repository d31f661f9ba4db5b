/*
 * Measures a step by resetting the kernel's peak resident size, reading it before and after the
 * step, and returning the difference.
 */
#include "capture/memory_fixture.h"

#include <QFile>
#include <QRegularExpression>

namespace olvu::test {
namespace {

// Gives nothing if the file cannot be opened or no line has the field with a kB value.
std::optional<qint64> statusKilobytes(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
  const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB$").arg(QLatin1String(field)),
                                QRegularExpression::MultilineOption);
  const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1).toLongLong();
}

} // namespace

std::optional<qint64> peakMemoryGrowth(const std::function<void()>& step) {
  // "5" sets the peak back to the present resident size (Linux 4.0 and later).
  QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
  if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1) return std::nullopt;
  // QFile buffers the write, so the reset reaches the kernel only here, before the first reading.
  clearRefs.close();
  const std::optional<qint64> before = statusKilobytes("VmHWM");
  step();
  const std::optional<qint64> after = statusKilobytes("VmHWM");
  if (!before || !after) return std::nullopt;
  // The kernel counts in units of 1024 bytes.
  return (*after - *before) * 1024;
}

} // namespace olvu::test
