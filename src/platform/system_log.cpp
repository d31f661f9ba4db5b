/*
 * Sends each message to the installed sink, or else to stderr as one prefixed line.
 */
#include "platform/system_log.h"

#include <QByteArray>

#include <atomic>
#include <cstdio>

namespace olvu::SystemLog {
namespace {
std::atomic<Sink> g_sink{nullptr};
}

void setSinkForTesting(Sink sink) {
  g_sink.store(sink);
}

void write(Level level, const QString& category, const QString& message) {
  // Loaded once, so a concurrent reset cannot make it null between test and call.
  if (Sink sink = g_sink.load()) {
    sink(level, category, message);
    return;
  }
  QString flat = message;
  flat.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  // Category and message go in together, so a "%3" within the category is not taken for a
  // placeholder.
  const QByteArray line = QStringLiteral("<%1>olvu[%2]: %3\n")
                              .arg(static_cast<int>(level))
                              .arg(category, flat)
                              .toUtf8();
  // One write call per line so concurrent lines do not interleave.
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
}

} // namespace olvu::SystemLog
