#pragma once

#include <QString>

namespace olvu {

// The system-log stand-in: one line per message on stderr in a form journald keeps
// ("<6>olvu[category]: message"). Messages never carry secrets.
namespace SystemLog {

enum class Level { Debug = 7, Info = 6, Notice = 5, Warning = 4, Error = 3 };

void write(Level level, const QString& category, const QString& message);
inline void info(const QString& category, const QString& message) {
  write(Level::Info, category, message);
}
inline void warning(const QString& category, const QString& message) {
  write(Level::Warning, category, message);
}
inline void error(const QString& category, const QString& message) {
  write(Level::Error, category, message);
}

// Tests can capture lines instead of writing them to stderr; pass nullptr to restore.
using Sink = void (*)(Level, const QString& category, const QString& message);
void setSinkForTesting(Sink sink);

} // namespace SystemLog
} // namespace olvu
