/*
 * Checks the diagnostics export, which gathers logs, an environment report and crash reports into
 * one zip archive. Tests built on the fixture write real files under its home folder, run the
 * export or the crash report scan, and read the outcome back from disk. The rules for names,
 * sandbox detection and zip paths are tested directly, without files. Fixed times and a fixed
 * report keep the expected names and text independent of the machine.
 */
#include "diagnostics/diagnostic_package.h"
#include "diagnostics/screenshot_diagnostics.h"
#include "diagnostics_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <utime.h>
#include <zip.h>

namespace olvu {
namespace {

using test::DiagnosticsTest;
using namespace DiagnosticPackage;

// Returns an empty list for a file that is not a readable archive as well as for an archive
// without entries. The names belong to the open archive, so they are copied into QStrings before
// it is closed.
QStringList zipEntries(const QString& path) {
  QStringList names;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
  if (!archive) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
    names << QString::fromUtf8(zip_get_name(archive, i, 0));
  zip_close(archive);
  return names;
}

DiagnosticEnvironmentReport sampleReport() {
  DiagnosticEnvironmentReport report;
  report.generatedAt = "2026-01-01T09:00:00.000Z";
  report.bundleIdentifier = "com.brinmoor.olvu";
  report.version = report.build = report.hardwareModel = report.processorBrand = "unknown";
  report.os = "Linux";
  report.processorArchitecture = "x86_64";
  report.processorCount = 8;
  report.activeProcessorCount = 8;
  report.physicalMemory = 1024;
  return report;
}

// The ASSERT macros return from the function they stand in, which must return void; a failure here
// ends this helper and not the calling test.
void writeFile(const QString& path, qint64 modifiedSecondsSinceEpoch) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("report");
  file.close();
  // Access time first, then modification time. They are set after the file is closed, because a
  // later write would move the modification time to the present.
  struct utimbuf times {
    modifiedSecondsSinceEpoch, modifiedSecondsSinceEpoch
  };
  ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

TEST_F(DiagnosticsTest, PackageHoldsOneFolderWithLogsEnvironmentAndCrashReports) {
  ScreenshotDiagnostics::record("before-export");
  // The record has to be on disk before the export collects the logs.
  ScreenshotDiagnostics::waitForIdle();
  writeFile(crashReportsDirectory() + "/Olvu-main.crash", 1000);
  // The same moment goes into the expected folder name and into the export, so the two stamps
  // agree.
  const QDateTime now = QDateTime::fromString("2026-01-01T09:00:00Z", Qt::ISODate);
  const QString stamp = "olvu-diagnostics-" + DiagnosticsLine::fileNameTimestamp(now);
  const auto zip = exportLocked(home_.file("report"), sampleReport(), now);
  ASSERT_TRUE(zip.has_value()) << zip.error().description.toStdString();
  EXPECT_EQ(*zip, home_.file("report.zip"));
  const QStringList entries = zipEntries(*zip);
  for (const char* expected :
       {"/", "/Diagnostics/", "/Diagnostics/screenshot-diagnostics.log", "/environment.txt",
        "/CrashReports/", "/CrashReports/manifest.txt", "/CrashReports/Olvu-main.crash"})
    EXPECT_TRUE(entries.contains(stamp + expected)) << expected;
  // Unpacking must create a single folder, so no entry may lie outside the stamped one.
  for (const QString& entry : entries)
    EXPECT_TRUE(entry.startsWith(stamp + "/")) << entry.toStdString();
  // The private working folder is gone.
  EXPECT_TRUE(QDir(home_.path()).entryList({"diagnostics-export-*"}, QDir::Dirs).isEmpty());
  const QString caches = qEnvironmentVariable("XDG_CACHE_HOME") + "/com.brinmoor.olvu";
  EXPECT_TRUE(QDir(caches).entryList({"diagnostics-export-*"}, QDir::Dirs).isEmpty());
}

TEST_F(DiagnosticsTest, OnlyTheConfirmedPathIsReplacedAndFailuresLeaveNothing) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QString confirmed = home_.write("report.ZIP", "old");
  ASSERT_TRUE(exportLocked(confirmed, sampleReport(), now).has_value());
  // The old content was not a zip archive, so a non-empty list proves that the file was replaced.
  EXPECT_FALSE(zipEntries(confirmed).isEmpty());

  const QString derivedTaken = home_.write("notes.zip", "keep me");
  // "notes" turns into notes.zip, a path the caller never named. A file already there makes the
  // export fail instead of being overwritten, unlike report.ZIP above, which was named in full.
  const auto refused = exportLocked(home_.file("notes"), sampleReport(), now);
  EXPECT_FALSE(refused.has_value());
  QFile kept(derivedTaken);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "keep me");

  const auto failed = exportLocked(home_.file("missing-folder/out.zip"), sampleReport(), now);
  EXPECT_FALSE(failed.has_value());
  // A missing parent folder is a failure and is not created along the way.
  EXPECT_FALSE(QFileInfo::exists(home_.file("missing-folder")));
}

TEST_F(DiagnosticsTest, CrashReportScanTakesTheTenNewestOwnReports) {
  const QString scan = home_.file("crash");
  for (int i = 0; i < 14; ++i)
    writeFile(QString("%1/Olvu-%2.ips").arg(scan).arg(i), 1000 + i);
  // Both have the newest time of all but do not count as own reports: one lacks a separator after
  // "Olvu", the other has a different extension. If they were accepted, they would push out two of
  // the expected ten.
  writeFile(scan + "/OlvuHelper.ips", 5000);
  writeFile(scan + "/Olvu-main.diag", 5000);
  const auto result = copyCrashReports(scan, home_.file("out"), false);
  ASSERT_TRUE(result.has_value());
  // The count is taken after the cut to ten, not from all 14 matching files. With times 1000 to
  // 1013 the newest ten are numbers 4 to 13, so number 3 is the first left out.
  EXPECT_EQ(result->matchedReportCount, 10);
  EXPECT_EQ(result->copiedReportCount, 10);
  EXPECT_TRUE(QFileInfo::exists(home_.file("out/Olvu-13.ips")));
  EXPECT_FALSE(QFileInfo::exists(home_.file("out/Olvu-3.ips")));

  // A missing scan folder is not an error: the output folder and its manifest are still written,
  // with zero counts.
  const auto none = copyCrashReports(home_.file("no-such"), home_.file("out2"), false);
  ASSERT_TRUE(none.has_value());
  QFile manifest(home_.file("out2/manifest.txt"));
  ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(manifest.readAll()),
            "Olvu Crash Report Scan\nscanPath=" + home_.file("no-such") +
                "\nsandboxEnabled=false\ndirectoryExists=false\nmatchedReportCount=0\n"
                "copiedReportCount=0\ncopyFailureCount=0\n");
}

TEST(DiagnosticPackageRulesTest, NamesSandboxAndZipLocation) {
  // The name is matched with regard to case, the extension without: "Olvu_x.IPS" passes and
  // "olvu.crash" does not.
  for (const char* name : {"Olvu.crash", "Olvu-main.ips", "Olvu_x.IPS", "Olvu.helper.crash"})
    EXPECT_TRUE(isOwnCrashReportName(name)) << name;
  for (const char* name : {"OlvuHelper.ips", "Other.ips", "Olvu-main.diag", "olvu.crash"})
    EXPECT_FALSE(isOwnCrashReportName(name)) << name;
  EXPECT_TRUE(DiagnosticSandboxPolicy::isLikelySandboxed("/home/a", {{"FLATPAK_ID", "x"}}));
  EXPECT_TRUE(DiagnosticSandboxPolicy::isLikelySandboxed("/home/a/.var/app/com.brinmoor.olvu", {}));
  // A variable that is set but empty does not count as a sandbox.
  EXPECT_FALSE(DiagnosticSandboxPolicy::isLikelySandboxed("/home/a", {{"FLATPAK_ID", ""}}));
  // An existing zip extension is recognised in any case and kept as it was typed, not doubled.
  EXPECT_EQ(zipLocation("/d/report.ZIP"), "/d/report.ZIP");
  EXPECT_EQ(zipLocation("/d/report"), "/d/report.zip");
}

TEST(DiagnosticEnvironmentReportTest, TwelveLinesWithUnknownFallbacks) {
  const QString text = sampleReport().text();
  // Every line ends with a newline, the last one included, so twelve newlines mean twelve lines.
  EXPECT_EQ(text.count('\n'), 12);
  EXPECT_TRUE(text.startsWith("Olvu Diagnostics\ngeneratedAt=2026-01-01T09:00:00.000Z\n"));
  EXPECT_TRUE(text.contains("\nversion=unknown\nbuild=unknown\n"));
  // The tab before the colon is not part of the key, and the blank after it is not part of the
  // value.
  EXPECT_EQ(DiagnosticEnvironmentReport::cpuInfoValue(
                "processor\t: 0\nmodel name\t: Some CPU @ 3GHz\n", "model name"),
            "Some CPU @ 3GHz");
  EXPECT_EQ(DiagnosticEnvironmentReport::cpuInfoValue("processor\t: 0\n", "model name"), "unknown");
  const DiagnosticEnvironmentReport live = DiagnosticEnvironmentReport::current();
  EXPECT_GT(live.processorCount, 0);
  EXPECT_FALSE(live.processorArchitecture.isEmpty());
}

TEST(DiagnosticEnvironmentReportTest, TheRunningBuildNamesItsVersionAndBuild) {
  const DiagnosticEnvironmentReport report = DiagnosticEnvironmentReport::current();
  for (const QString& value : {report.version, report.build}) {
    EXPECT_FALSE(value.isEmpty());
    // "unknown" is the fallback text, so a build that lacks these values fails here.
    EXPECT_NE(value, QStringLiteral("unknown"));
  }
}

TEST_F(DiagnosticsTest, AsyncExportReportsToTheReceiver) {
  QObject receiver;
  // The outer optional tells whether the callback has come, the inner expected whether the export
  // succeeded. That is why the path below takes two dereferences.
  std::optional<std::expected<QString, Error>> result;
  exportAsync(home_.file("async"), &receiver,
              [&](std::expected<QString, Error> r) { result = std::move(r); });
  QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 20000);
  ASSERT_TRUE(result->has_value());
  EXPECT_EQ(**result, home_.file("async.zip"));
}

} // namespace
} // namespace olvu
