#pragma once

#include <QString>

namespace olvu {

// Facts about the app and the machine for "environment.txt"; values that cannot be read are
// "unknown".
struct DiagnosticEnvironmentReport {
  QString generatedAt; // ISO 8601 UTC with milliseconds
  QString bundleIdentifier;
  QString version;
  QString build;
  QString os;
  QString hardwareModel;         // /sys/class/dmi/id/product_name
  QString processorBrand;        // "model name" of /proc/cpuinfo
  QString processorArchitecture; // uname machine
  qint64 processorCount = 0;
  qint64 activeProcessorCount = 0;
  quint64 physicalMemory = 0;

  static DiagnosticEnvironmentReport current();
  // Twelve lines, each ended by a line feed.
  QString text() const;

  // The value of `key` in /proc/cpuinfo-style text ("key\t: value"), or "unknown".
  static QString cpuInfoValue(const QByteArray& cpuInfo, const QByteArray& key);
};

} // namespace olvu
