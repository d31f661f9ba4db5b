/*
 * Gathers the diagnostics folder, an environment report and recent crash reports in a scratch
 * folder, then zips them to the requested destination. exportAsync takes the report and the time
 * on the calling thread and leaves the rest to exportLocked in a background job. The steps return
 * std::expected, and an error they return ends the export; trouble with single crash reports is
 * just counted in the manifest. Zipping comes last, so a failure while gathering leaves the
 * destination untouched.
 */
#include "diagnostics/diagnostic_package.h"

#include "diagnostics/diagnostics_line.h"
#include "diagnostics/diagnostics_log_writer.h"
#include "diagnostics/screenshot_diagnostics.h"
#include "diagnostics/zip_writer.h"
#include "foundation/app_paths.h"
#include "foundation/worker_pool.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>

namespace olvu {

// Decides from its arguments alone. An unset variable and an empty one count the same, and the
// path test needs the closing slash: "/home/u/.var/app/x" matches, "/home/u/.var/app" does not.
bool DiagnosticSandboxPolicy::isLikelySandboxed(const QString& homePath,
                                                const QHash<QString, QString>& environment) {
  if (!environment.value(QStringLiteral("FLATPAK_ID")).isEmpty() ||
      !environment.value(QStringLiteral("APP_SANDBOX_CONTAINER_ID")).isEmpty())
    return true;
  return homePath.contains(QLatin1String("/.var/app/")) ||
         homePath.contains(QLatin1String("/Library/Containers/"));
}

namespace DiagnosticPackage {
namespace {

// Limits the package to the newest reports.
constexpr int kMaximumCrashReports = 10;

std::expected<void, Error> writeText(const QString& path, const QString& text) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return std::unexpected(Error::file(kFileWriteUnknown, file.errorString()));
  file.write(text.toUtf8());
  // QSaveFile remembers a failed write and then refuses to commit, so this one check covers the
  // write above too. After a failure an earlier file at the path is left as it was.
  if (!file.commit()) return std::unexpected(Error::file(kFileWriteUnknown, file.errorString()));
  return {};
}

// A folder that already exists is a success. QDir gives no cause for a failure, so EACCES stands
// for whatever went wrong.
std::expected<void, Error> makeFolder(const QString& path) {
  if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
    return std::unexpected(Error::posix(EACCES, path));
  return {};
}

// Copies the regular files and folders below `from` (our own diagnostics folder).
std::expected<void, Error> copyFolder(const QString& from, const QString& to) {
  if (auto made = makeFolder(to); !made) return made;
  QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    // The tree keeps its shape: with `from` "/d", the file "/d/a/b.log" becomes "a/b.log" below
    // `to`.
    const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
    // Must come before the tests below, which follow links: a link would otherwise bring in
    // content from outside the folder.
    if (info.isSymLink()) continue;
    if (info.isDir()) {
      // Creating folders as they are met keeps empty ones in the copy.
      if (auto made = makeFolder(target); !made) return made;
    } else if (info.isFile()) {
      QFile source(path);
      // QFile::copy does not overwrite, so the target must be new. Unlike in copyCrashReports, one
      // file that fails ends the whole copy.
      if (!source.copy(target))
        return std::unexpected(Error::file(
            kFileWriteUnknown, QStringLiteral("%1: %2").arg(path, source.errorString())));
    }
  }
  return {};
}

QHash<QString, QString> processEnvironment() {
  QHash<QString, QString> map;
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const QString& key : environment.keys())
    map.insert(key, environment.value(key));
  return map;
}

} // namespace

// Writes one key=value pair a line; scanError and the note appear only when they apply. Each
// template takes a single argument, so a path containing "%1" is not expanded a second time.
QString CrashReportScan::manifest() const {
  QString text = QStringLiteral("Olvu Crash Report Scan\n");
  text += QStringLiteral("scanPath=%1\n").arg(scanPath);
  text += QStringLiteral("sandboxEnabled=%1\n").arg(sandboxEnabled ? "true" : "false");
  text += QStringLiteral("directoryExists=%1\n").arg(directoryExists ? "true" : "false");
  text += QStringLiteral("matchedReportCount=%1\n").arg(matchedReportCount);
  text += QStringLiteral("copiedReportCount=%1\n").arg(copiedReportCount);
  text += QStringLiteral("copyFailureCount=%1\n").arg(copyFailureCount);
  if (!scanError.isEmpty()) text += QStringLiteral("scanError=%1\n").arg(scanError);
  if (sandboxEnabled) {
    text += QStringLiteral("note=sandboxed app may only see its container; the user's real "
                           "~/Library/Logs/DiagnosticReports may require manual attachment.\n");
  }
  return text;
}

QString crashReportsDirectory() {
  return AppPaths::applicationSupport() + QStringLiteral("/Olvu/CrashReports");
}

// Splits at the last dot, so "Olvu.1.ips" has the base "Olvu.1" and is accepted. After "Olvu" a
// separator or the end is required, which rules out "OlvuHelper.crash". The extension may be in
// either case, the base may not.
bool isOwnCrashReportName(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return false;
  const QString extension = fileName.mid(dot + 1).toLower();
  if (extension != QLatin1String("crash") && extension != QLatin1String("ips")) return false;
  const QString base = fileName.left(dot);
  return base == QLatin1String("Olvu") || base.startsWith(QLatin1String("Olvu-")) ||
         base.startsWith(QLatin1String("Olvu_")) || base.startsWith(QLatin1String("Olvu."));
}

// A missing or unreadable scan folder is a result, not an error: the manifest reports it and the
// export goes on. Errors come from the destination alone, when it cannot be made or the manifest
// cannot be written.
std::expected<CrashReportScan, Error>
copyCrashReports(const QString& scanFolder, const QString& destination, bool sandboxEnabled) {
  CrashReportScan scan;
  scan.scanPath = scanFolder;
  scan.sandboxEnabled = sandboxEnabled;
  scan.directoryExists = QFileInfo::exists(scanFolder);
  if (auto made = makeFolder(destination); !made) return std::unexpected(made.error());
  if (scan.directoryExists) {
    const QDir dir(scanFolder);
    // Covers a folder without read permission and a plain file in the folder's place.
    if (!dir.isReadable() || !QFileInfo(scanFolder).isDir()) {
      scan.scanError = QStringLiteral("FileError");
    } else {
      QFileInfoList reports;
      for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (isOwnCrashReportName(entry.fileName())) reports.append(entry);
      }
      // Newest first, so that the cut below drops the oldest. Reports with equal times keep the
      // order of the listing.
      std::stable_sort(reports.begin(), reports.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() > b.lastModified();
      });
      reports = reports.mid(0, kMaximumCrashReports);
      // Counted after the cut: 14 matching files give 10 here. Copied and failed reports add up to
      // this number.
      scan.matchedReportCount = static_cast<int>(reports.size());
      for (const QFileInfo& report : reports) {
        const QString target = destination + QLatin1Char('/') + report.fileName();
        // QFile::copy refuses an existing target, so an old copy goes first; one that cannot be
        // removed counts as a failure.
        if (QFileInfo::exists(target) && !QFile::remove(target)) {
          ++scan.copyFailureCount;
          continue;
        }
        if (QFile::copy(report.filePath(), target))
          ++scan.copiedReportCount;
        else
          ++scan.copyFailureCount;
      }
    }
  }
  // Written last because it carries the final counts.
  if (auto written = writeText(destination + QStringLiteral("/manifest.txt"), scan.manifest());
      !written)
    return std::unexpected(written.error());
  return scan;
}

QString zipLocation(const QString& destination) {
  // Compared without case: "a.ZIP" stays as it is, while "a.tar" becomes "a.tar.zip".
  if (QFileInfo(destination).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0)
    return destination;
  return destination + QStringLiteral(".zip");
}

std::expected<QString, Error> exportLocked(const QString& destination,
                                           const DiagnosticEnvironmentReport& report,
                                           const QDateTime& now) {
  const QString diagnostics = ScreenshotDiagnostics::diagnosticsDirectory();
  if (auto folder = DiagnosticsLogWriter(diagnostics).ensureFolder(); !folder)
    return std::unexpected(folder.error());
  // Recorded before the folder is copied, so that the package can contain this request.
  ScreenshotDiagnostics::record(QStringLiteral("diagnostic-export-requested"));

  // A private (0700) folder of our own, removed on every way out of this function.
  QTemporaryDir scratch(AppPaths::caches() + QStringLiteral("/diagnostics-export-XXXXXX"));
  if (!scratch.isValid())
    return std::unexpected(Error::file(kFileWriteUnknown, scratch.errorString()));
  // zipFolderKeepingParent is given this inner folder, so its timestamped name, not the random
  // scratch name, is the one to keep.
  const QString working = scratch.path() + QStringLiteral("/olvu-diagnostics-") +
                          DiagnosticsLine::fileNameTimestamp(now);
  if (auto made = makeFolder(working); !made) return std::unexpected(made.error());
  if (QFileInfo(diagnostics).isDir()) {
    if (auto copied = copyFolder(diagnostics, working + QStringLiteral("/Diagnostics")); !copied)
      return std::unexpected(copied.error());
  }
  if (auto written = writeText(working + QStringLiteral("/environment.txt"), report.text());
      !written)
    return std::unexpected(written.error());
  const bool sandboxed =
      DiagnosticSandboxPolicy::isLikelySandboxed(QDir::homePath(), processEnvironment());
  if (auto scan = copyCrashReports(crashReportsDirectory(),
                                   working + QStringLiteral("/CrashReports"), sandboxed);
      !scan)
    return std::unexpected(scan.error());

  // Choosing "/x/report" gives "/x/report.zip", which the user has not confirmed; if that file
  // exists the export ends with EEXIST.
  const QString zip = zipLocation(destination);
  // Only the path the user confirmed may be replaced; a name we derived never overwrites.
  if (zip != destination && QFileInfo::exists(zip))
    return std::unexpected(Error::posix(EEXIST, zip));
  // Has to finish before returning, since leaving the function deletes the scratch folder it reads
  // from.
  if (auto zipped = zipFolderKeepingParent(working, zip); !zipped)
    return std::unexpected(zipped.error());
  return zip;
}

void exportAsync(const QString& destination, QObject* receiver,
                 std::function<void(std::expected<QString, Error>)> done) {
  // Taken before queuing, so both describe the moment of the request however long the job waits.
  const DiagnosticEnvironmentReport report = DiagnosticEnvironmentReport::current();
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // Background work: the interactive threads get the processor first.
  workerPool().submit([destination, report, now] { return exportLocked(destination, report, now); },
                      receiver, std::move(done), WorkPriority::Background);
}

} // namespace DiagnosticPackage
} // namespace olvu
