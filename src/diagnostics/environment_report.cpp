#include "diagnostics/environment_report.h"

#include "diagnostics/diagnostics_line.h"
#include "foundation/app_paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <sys/utsname.h>
#include <unistd.h>

namespace olvu {
namespace {

const QString kUnknown = QStringLiteral("unknown");

// System files are small; a bound keeps a strange kernel from making us read forever.
QByteArray readSystemFile(const char* path) {
  QFile file(QString::fromLatin1(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(256 * 1024);
}

QString orUnknown(const QString& value) {
  return value.trimmed().isEmpty() ? kUnknown : value.trimmed();
}

QString machineArchitecture() {
  struct utsname name {};
  if (::uname(&name) != 0) return kUnknown;
  return orUnknown(QString::fromLatin1(name.machine));
}

} // namespace

QString DiagnosticEnvironmentReport::cpuInfoValue(const QByteArray& cpuInfo,
                                                  const QByteArray& key) {
  for (const QByteArray& line : cpuInfo.split('\n')) {
    const qsizetype colon = line.indexOf(':');
    if (colon < 0 || line.left(colon).trimmed() != key) continue;
    return orUnknown(QString::fromUtf8(line.mid(colon + 1)));
  }
  return kUnknown;
}

DiagnosticEnvironmentReport DiagnosticEnvironmentReport::current() {
  DiagnosticEnvironmentReport report;
  report.generatedAt = DiagnosticsLine::iso8601Milliseconds(QDateTime::currentDateTimeUtc());
  report.bundleIdentifier = QString::fromLatin1(AppPaths::kBundleIdentifier);
  report.version = orUnknown(QCoreApplication::applicationVersion());
  if (report.version == kUnknown) report.version = QStringLiteral(OLVU_VERSION);
  report.build = QStringLiteral(OLVU_BUILD_ID);
  report.os = QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() +
              QLatin1Char(' ') + QSysInfo::kernelVersion() + QLatin1Char(')');
  report.hardwareModel =
      orUnknown(QString::fromUtf8(readSystemFile("/sys/class/dmi/id/product_name")));
  report.processorBrand = cpuInfoValue(readSystemFile("/proc/cpuinfo"), "model name");
  report.processorArchitecture = machineArchitecture();
  report.processorCount = ::sysconf(_SC_NPROCESSORS_CONF);
  report.activeProcessorCount = ::sysconf(_SC_NPROCESSORS_ONLN);
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  report.physicalMemory = pages > 0 && pageSize > 0 ? quint64(pages) * quint64(pageSize) : 0;
  return report;
}

QString DiagnosticEnvironmentReport::text() const {
  QString out = QStringLiteral("Olvu Diagnostics\n");
  const std::pair<const char*, QString> lines[] = {
      {"generatedAt", generatedAt},
      {"bundleIdentifier", bundleIdentifier},
      {"version", version},
      {"build", build},
      {"os", os},
      {"hardwareModel", hardwareModel},
      {"processorBrand", processorBrand},
      {"processorArchitecture", processorArchitecture},
      {"processorCount", QString::number(processorCount)},
      {"activeProcessorCount", QString::number(activeProcessorCount)},
      {"physicalMemory", QString::number(physicalMemory)},
  };
  for (const auto& [key, value] : lines)
    out += QLatin1String(key) + QLatin1Char('=') + value + QLatin1Char('\n');
  return out;
}

} // namespace olvu
