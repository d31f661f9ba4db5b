// Session marker, checkpoints, termination records and the SIGTERM record of the
// diagnostics facility.
#include "diagnostics/diagnostics_queue.h"
#include "diagnostics/screenshot_diagnostics.h"
#include "diagnostics/session_marker.h"
#include "foundation/private_file.h"
#include "platform/system_log.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace olvu {
namespace diagnostics_detail {
std::atomic<int> g_terminationLogDescriptor{-1};
} // namespace diagnostics_detail

using namespace diagnostics_detail;

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads it");

const QString kMarkerName = QStringLiteral("last-session.json");

// The descriptor opened for the signal handler. It stays open until the process exits:
// closing it while a handler on another thread may have read it could send the fixed line
// into whatever file reuses the number.
int g_keptDescriptor = -1;
QString g_keptDescriptorPath;

extern "C" void terminationSignalHandler(int signalNumber) {
  static const char kLine[] = "signal-termination signal=SIGTERM\n";
  const int descriptor = g_terminationLogDescriptor.load();
  if (descriptor >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(descriptor, kLine, sizeof(kLine) - 1);
  }
  ::signal(signalNumber, SIG_DFL);
  ::kill(::getpid(), signalNumber);
}

std::optional<DiagnosticSessionMarker> readMarker(const DiagnosticsLogWriter& log) {
  QFile file(log.filePath(kMarkerName));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return DiagnosticSessionMarker::fromJson(file.read(1024 * 1024));
}

void writeMarker(const DiagnosticsLogWriter& log, const DiagnosticSessionMarker& marker) {
  QString failure;
  if (auto folder = log.ensureFolder(); !folder) {
    failure = folder.error().description;
  } else {
    // Replaced atomically but not flushed to the disk: the marker tells the next start how
    // this process ended (a crash, a freeze, a kill), which the page cache survives, and it is
    // rewritten at every capture checkpoint while the capturing caller waits.
    writePrivateFileUnflushed(log.filePath(kMarkerName), marker.toJson(), &failure);
  }
  if (!failure.isEmpty()) {
    SystemLog::error(
        QStringLiteral("diagnostics"),
        QStringLiteral("Screenshot diagnostics session marker write failed: %1").arg(failure));
  }
}

void appendToBoth(DiagnosticsLogWriter& log, const QString& event,
                  const DiagnosticsMetadata& metadata) {
  const QDateTime now = clock().now();
  log.append(now, event, metadata);
  log.appendTerminationLog(now, event, metadata);
}

QString sessionIdentifier(const std::optional<DiagnosticSessionMarker>& marker) {
  if (facility().currentSessionID) return uuidText(*facility().currentSessionID);
  if (marker) return uuidText(marker->sessionID);
  return QStringLiteral("unknown");
}

QString processIdentifier() {
  return QString::number(::getpid());
}

} // namespace

void ScreenshotDiagnostics::installTerminationSignalDiagnostics() {
  facility().queue.runAndWait([] {
    FacilityState& f = facility();
    if (f.didInstallTerminationSignalDiagnostics) return;
    DiagnosticsLogWriter log = writer();
    if (auto folder = log.ensureFolder(); !folder) {
      log.append(clock().now(), QStringLiteral("termination-signal-monitor-unavailable"),
                 errorMetadata(folder.error()));
      return;
    }
    const QString path = log.filePath(DiagnosticsLogWriter::kTerminationLogName);
    if (g_keptDescriptor < 0 || g_keptDescriptorPath != path) {
      const QByteArray native = QFile::encodeName(path);
      const int descriptor =
          ::open(native.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      if (descriptor < 0) {
        const int error = errno;
        log.append(clock().now(), QStringLiteral("termination-signal-monitor-unavailable"),
                   {{QStringLiteral("errno"), QString::number(error)}});
        return;
      }
      // A descriptor for an earlier folder (tests switch folders) is published no more, and
      // stays open like any descriptor the handler may have seen.
      g_keptDescriptor = descriptor;
      g_keptDescriptorPath = path;
    }
    g_terminationLogDescriptor.store(g_keptDescriptor);
    ::signal(SIGTERM, terminationSignalHandler);
    f.didInstallTerminationSignalDiagnostics = true;
    appendToBoth(log, QStringLiteral("termination-signal-monitor-armed"),
                 {{QStringLiteral("processID"), processIdentifier()},
                  {QStringLiteral("signal"), QStringLiteral("SIGTERM")}});
  });
}

void ScreenshotDiagnostics::recordSessionStart() {
  DiagnosticSessionMarker marker;
  marker.sessionID = QUuid::createUuid();
  marker.startedAt = clock().now();
  marker.processID = static_cast<qint32>(::getpid());
  facility().queue.runAndWait([marker] {
    DiagnosticsLogWriter log = writer();
    if (const auto previous = readMarker(log)) {
      appendToBoth(log, QStringLiteral("previous-session-unclean-exit"), previous->metadata());
    }
    facility().currentSessionID = marker.sessionID;
    writeMarker(log, marker);
    appendToBoth(log, QStringLiteral("session-start"), marker.metadata());
  });
}

void ScreenshotDiagnostics::recordCheckpoint(const QString& name,
                                             const DiagnosticsMetadata& metadata) {
  facility().queue.runAndWait([name, metadata] {
    DiagnosticsLogWriter log = writer();
    const QDateTime now = clock().now();
    if (auto marker = readMarker(log)) {
      marker->lastCheckpoint = DiagnosticCheckpoint{name, now, metadata};
      writeMarker(log, *marker);
    }
    log.append(now, QStringLiteral("checkpoint"),
               DiagnosticsLine::merged({{QStringLiteral("name"), name}}, metadata));
  });
}

void ScreenshotDiagnostics::recordTerminationEvent(const QString& reason) {
  facility().queue.runAndWait([reason] {
    DiagnosticsLogWriter log = writer();
    appendToBoth(log, QStringLiteral("termination-event"),
                 {{QStringLiteral("reason"), reason},
                  {QStringLiteral("sessionID"), sessionIdentifier(readMarker(log))},
                  {QStringLiteral("processID"), processIdentifier()}});
  });
}

void ScreenshotDiagnostics::recordSessionEnd(const QString& reason) {
  facility().queue.runAndWait([reason] {
    FacilityState& f = facility();
    DiagnosticsLogWriter log = writer();
    appendToBoth(log, QStringLiteral("session-end"),
                 {{QStringLiteral("reason"), reason},
                  {QStringLiteral("sessionID"), sessionIdentifier(readMarker(log))}});
    QFile::remove(log.filePath(kMarkerName));
    f.currentSessionID.reset();
    // Disarm: the handler finds no descriptor and only lets the signal end the process.
    g_terminationLogDescriptor.store(-1);
    f.didInstallTerminationSignalDiagnostics = false;
  });
}

void ScreenshotDiagnostics::resetForTesting() {
  facility().queue.runAndWait([] {
    FacilityState& f = facility();
    f.activeStages.clear();
    f.watchdogTimer.reset();
    f.currentSessionID.reset();
    f.didInstallTerminationSignalDiagnostics = false;
    g_terminationLogDescriptor.store(-1);
  });
}

} // namespace olvu
