#pragma once

#include <QString>

namespace olvu {

// The kernel's random id of the current boot: new at every boot, unchanged by suspend and
// hibernation. Empty when it cannot be read.
QString readLinuxBootId(const QString& path = QStringLiteral("/proc/sys/kernel/random/boot_id"));

} // namespace olvu
