#pragma once

#include "diagnostics/environment_report.h"
#include "foundation/error.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <expected>
#include <functional>

namespace olvu {

namespace DiagnosticSandboxPolicy {
// True inside a sandbox (Flatpak, or a container-style home) where the app's crash folder
// may not be the one the user sees.
bool isLikelySandboxed(const QString& homePath, const QHash<QString, QString>& environment);
} // namespace DiagnosticSandboxPolicy

// The zip of the diagnostics folder, "environment.txt" and the app's own crash reports,
// packed as one folder "olvu-diagnostics-<stamp>".
namespace DiagnosticPackage {

struct CrashReportScan {
  QString scanPath;
  bool sandboxEnabled = false;
  bool directoryExists = false;
  int matchedReportCount = 0;
  int copiedReportCount = 0;
  int copyFailureCount = 0;
  QString scanError; // type name of the listing error, empty when none
  QString manifest() const;
};

// The folder the app writes its crash reports to: <Application Support>/Olvu/CrashReports.
QString crashReportsDirectory();
// "Olvu.crash", "Olvu-x.ips", "Olvu_x.IPS", "Olvu.x.crash" (not "OlvuHelper.ips").
bool isOwnCrashReportName(const QString& fileName);
// Copies the ten newest own reports from `scanFolder` to `destination` and writes its
// "manifest.txt"; fails only when the destination or the manifest cannot be written.
std::expected<CrashReportScan, Error>
copyCrashReports(const QString& scanFolder, const QString& destination, bool sandboxEnabled);

// "report.ZIP" stays; "report" becomes "report.zip".
QString zipLocation(const QString& destination);

// The whole export, run on the calling (worker) thread. `now` names the working folder.
std::expected<QString, Error> exportLocked(const QString& destination,
                                           const DiagnosticEnvironmentReport& report,
                                           const QDateTime& now);

// Collects the environment report here, builds the package on a worker and hands the zip's
// path (or the error) to `done` on `receiver`'s thread; dropped when `receiver` is gone.
void exportAsync(const QString& destination, QObject* receiver,
                 std::function<void(std::expected<QString, Error>)> done);

} // namespace DiagnosticPackage
} // namespace olvu
