/*
 * Checks the session marker, a file written at session start, extended by checkpoints and gone
 * after a clean quit, so that a marker found at the next start tells of an unclean exit. Events
 * become lines in the active log, and several of them also in a termination log. A restart is
 * played either by resetForTesting() within this process or by running the test program again as a
 * child and ending it with SIGTERM. The Berlin tests show that the marker's times do not depend on
 * the local time zone.
 */
#include "diagnostics/screenshot_diagnostics.h"
#include "diagnostics/session_marker.h"
#include "diagnostics_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <ctime>
#include <unistd.h>

namespace olvu {
namespace {

using test::DiagnosticsTest;
using test::kActive;
const QString kTermination = "termination.log";
const QString kMarker = "last-session.json";

// A line reads "[time] name key=value ...", so the second field between spaces is the event's
// name: "[2026-01-01T09:00:00.000Z] session-start sessionID=..." gives "session-start".
QStringList events(const QStringList& lines) {
  QStringList names;
  for (const QString& line : lines)
    names << line.section(' ', 1, 1);
  return names;
}

TEST_F(DiagnosticsTest, FirstLaunchArmsStartsAndWritesAMarker) {
  ScreenshotDiagnostics::installTerminationSignalDiagnostics();
  ScreenshotDiagnostics::installTerminationSignalDiagnostics(); // no second "armed" line
  ScreenshotDiagnostics::recordSessionStart();
  const QStringList expected{"termination-signal-monitor-armed", "session-start"};
  EXPECT_EQ(events(lines(kActive)), expected);
  EXPECT_EQ(events(lines(kTermination)), expected);
  const QJsonObject marker = QJsonDocument::fromJson(contents(kMarker)).object();
  EXPECT_EQ(marker.value("processID").toInt(), ::getpid());
  EXPECT_EQ(marker.value("startedAt").toString(), "2026-01-01T09:00:00Z");
  // contains() is also true for a null value, so the key itself has to be absent until a
  // checkpoint is recorded.
  EXPECT_FALSE(marker.contains("lastCheckpoint"));
  // Index 1 is the session-start line, after the armed line. The shared ID ties the log to the
  // marker.
  EXPECT_TRUE(lines(kActive)[1].contains("sessionID=" + marker.value("sessionID").toString()));
}

TEST_F(DiagnosticsTest, UncleanExitIsReportedWithTheLastCheckpoint) {
  ScreenshotDiagnostics::recordCheckpoint("before-session"); // no marker: none is created
  EXPECT_FALSE(QFileInfo::exists(diagnosticsFile(kMarker)));
  ScreenshotDiagnostics::recordSessionStart();
  ScreenshotDiagnostics::recordCheckpoint("region-capture-requested", {{"mode", "region"}});
  // Read before the restart below, because the next session start overwrites the file.
  const auto first = DiagnosticSessionMarker::fromJson(contents(kMarker));
  ASSERT_TRUE(first && first->lastCheckpoint);
  EXPECT_EQ(first->lastCheckpoint->metadata, (DiagnosticsMetadata{{"mode", "region"}}));

  ScreenshotDiagnostics::resetForTesting(); // a new process finds the old marker
  ScreenshotDiagnostics::recordSessionStart();
  const QStringList log = lines(kActive);
  const QString unclean = log.filter("previous-session-unclean-exit").value(0);
  // The spaces on both sides make this match one whole field, so a longer checkpoint name would
  // not pass.
  EXPECT_TRUE(unclean.contains(" lastCheckpoint=region-capture-requested "));
  EXPECT_TRUE(unclean.contains(" lastCheckpoint.mode=region "));
  EXPECT_TRUE(unclean.contains(" lastCheckpointAt=2026-01-01T09:00:00Z "));
  EXPECT_EQ(lines(kActive).filter("] checkpoint mode=region name=region-capture-requested").size(),
            1);
  const auto second = DiagnosticSessionMarker::fromJson(contents(kMarker));
  ASSERT_TRUE(second);
  // The new marker has its own ID and does not take over the old checkpoint, which would otherwise
  // be blamed on the new session if that one ended badly too.
  EXPECT_NE(second->sessionID, first->sessionID);
  EXPECT_FALSE(second->lastCheckpoint);
}

TEST_F(DiagnosticsTest, CleanQuitRecordsBothAndRemovesTheMarker) {
  ScreenshotDiagnostics::installTerminationSignalDiagnostics();
  ScreenshotDiagnostics::recordSessionStart();
  ScreenshotDiagnostics::recordTerminationEvent("applicationWillTerminate");
  ScreenshotDiagnostics::recordSessionEnd("applicationWillTerminate");
  // With the marker gone, the next start has no open session to report.
  EXPECT_FALSE(QFileInfo::exists(diagnosticsFile(kMarker)));
  const QStringList termination = lines(kTermination);
  ASSERT_EQ(events(termination), (QStringList{"termination-signal-monitor-armed", "session-start",
                                              "termination-event", "session-end"}));
  EXPECT_TRUE(termination[2].contains("reason=applicationWillTerminate"));
  EXPECT_TRUE(termination[3].contains("reason=applicationWillTerminate"));
}

TEST_F(DiagnosticsTest, UnreadableMarkerAndNoSessionFallBack) {
  ScreenshotDiagnostics::recordTerminationEvent("test");
  // Without a session there is no ID to write, but the event is still logged.
  EXPECT_TRUE(lines(kActive).last().contains("sessionID=unknown"));
  QFile marker(diagnosticsFile(kMarker));
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  // Broken JSON counts as no earlier session: the start reports no unclean exit and replaces the
  // file with a readable marker.
  marker.write("{not json");
  marker.close();
  ScreenshotDiagnostics::recordSessionStart();
  EXPECT_TRUE(lines(kActive).filter("previous-session-unclean-exit").isEmpty());
  EXPECT_TRUE(DiagnosticSessionMarker::fromJson(contents(kMarker)).has_value());
}

// Berlin's clocks skip 02:00-03:00 on 2026-03-29 and repeat 02:00-03:00 on 2026-10-25: the
// marker's fields must never be read as local time there.
class BerlinTimeZone {
public:
  // Both values are taken before the body changes TZ; tzset() then makes the C library take up the
  // new zone.
  BerlinTimeZone() : saved_(qgetenv("TZ")), wasSet_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", "Europe/Berlin");
    ::tzset();
  }
  ~BerlinTimeZone() {
    if (wasSet_)
      qputenv("TZ", saved_);
    else
      qunsetenv("TZ");
    ::tzset();
  }

private:
  QByteArray saved_;
  // qgetenv() returns an empty array for an unset variable as well as for an empty one, so this
  // flag decides between restoring and unsetting.
  bool wasSet_;
};

TEST_F(DiagnosticsTest, UncleanExitIsReportedWhateverTheLocalTimeOfTheStart) {
  const BerlinTimeZone zone;
  const char* starts[] = {"2026-01-01T09:00:00Z", "2026-03-29T02:30:00Z", "2026-10-25T02:30:00Z"};
  for (const char* start : starts) {
    // The second start of the round before left its marker here. If it stayed, the first start of
    // this round would report it, and value(0) would read that line with the wrong time.
    QFile::remove(diagnosticsFile(kMarker));
    clock_.setNow(QDateTime::fromString(start, Qt::ISODate));
    ScreenshotDiagnostics::recordSessionStart();
    ScreenshotDiagnostics::resetForTesting(); // a new process finds the old marker
    ScreenshotDiagnostics::recordSessionStart();
    const QString unclean = lines(kActive).filter("previous-session-unclean-exit").value(0);
    // The text has to come back unchanged: 09:00 on 1 January read as Berlin time would be written
    // as 08:00Z.
    EXPECT_TRUE(unclean.contains(QString(" startedAt=") + start)) << start;
    QFile::remove(diagnosticsFile(kActive));
  }
}

TEST(DiagnosticSessionMarker, DatesAreReadAsUtcOrAtTheirOffset) {
  const BerlinTimeZone zone;
  // This time does not exist on Berlin's clocks, but it is an ordinary UTC time and the same
  // instant as 04:30 at +02:00.
  const QDateTime gap(QDate(2026, 3, 29), QTime(2, 30), Qt::UTC);
  // An empty read means that the whole marker is rejected, as for a date without a time or one in
  // another format.
  const struct {
    const char* startedAt;
    std::optional<QDateTime> read;
  } cases[] = {
      {"2026-03-29T02:30:00Z", gap},      {"2026-03-29T04:30:00+02:00", gap},
      {"2026-03-29T02:30:00", gap}, // no zone designator: UTC, as the file is written
      {"2026-03-29T02:30:00.000Z", gap},  {"2026-03-29", std::nullopt},
      {"29.03.2026 02:30", std::nullopt},
  };
  for (const auto& c : cases) {
    const QByteArray json = R"({"sessionID":"00000000-0000-0000-0000-000000000001","startedAt":")" +
                            QByteArray(c.startedAt) + R"(","processID":7})";
    const auto marker = DiagnosticSessionMarker::fromJson(json);
    ASSERT_EQ(marker.has_value(), c.read.has_value()) << c.startedAt;
    if (marker) {
      EXPECT_EQ(marker->startedAt, *c.read) << c.startedAt;
      // Equal QDateTime values may differ in their time spec, so this is checked separately:
      // 04:30+02:00 has to be converted to UTC, not kept at its offset.
      EXPECT_EQ(marker->startedAt.timeSpec(), Qt::UTC) << c.startedAt;
    }
  }
}

// Runs only as the child of SigtermLeavesALineAndTheNextStartReportsIt.
TEST(DiagnosticsChildProcess, ArmAndWaitForSigterm) {
  const QByteArray home = qgetenv("OLVU_DIAGNOSTICS_CHILD_HOME");
  // In an ordinary run the variable is unset, and the test would otherwise wait a minute for a
  // signal and fail.
  if (home.isEmpty()) GTEST_SKIP() << "helper of another test";
  // Set before the first diagnostics call, so that the child's files land under the parent's test
  // home, where the parent reads them.
  qputenv("XDG_DATA_HOME", home);
  ScreenshotDiagnostics::installTerminationSignalDiagnostics();
  ScreenshotDiagnostics::recordSessionStart();
  ScreenshotDiagnostics::recordCheckpoint("region-capture-requested", {{"mode", "region"}});
  std::fputs("ready\n", stdout);
  // Output to a pipe is buffered; without the flush the parent could wait in vain for this line.
  std::fflush(stdout);
  // 600 waits of 100 ms give the signal 60 seconds, so a child that is not terminated fails
  // instead of hanging.
  for (int i = 0; i < 600; ++i)
    QThread::msleep(100); // ended by SIGTERM
  FAIL() << "not terminated";
}

TEST_F(DiagnosticsTest, SigtermLeavesALineAndTheNextStartReportsIt) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("OLVU_DIAGNOSTICS_CHILD_HOME", home_.path());
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=DiagnosticsChildProcess.ArmAndWaitForSigterm"});
  ASSERT_TRUE(child.waitForStarted());
  QByteArray output;
  // The output can come in pieces and begins with the test framework's own lines, so it is
  // gathered until the mark appears. A time-out or the child's end stops the loop.
  while (!output.contains("ready\n") && child.waitForReadyRead(30000))
    output += child.readAllStandardOutput();
  ASSERT_TRUE(output.contains("ready\n")) << output.constData();
  child.terminate(); // SIGTERM
  ASSERT_TRUE(child.waitForFinished(30000));
  // Qt reports CrashExit for a process ended by a signal, so SIGTERM still has its usual effect
  // after the line is written.
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  // This line is compared whole: unlike the other events it has no time in front, so events()
  // would not find its name.
  EXPECT_EQ(lines(kTermination).last(), "signal-termination signal=SIGTERM");

  ScreenshotDiagnostics::recordSessionStart();
  const QString unclean = lines(kActive).filter("previous-session-unclean-exit").value(0);
  EXPECT_TRUE(unclean.contains(" lastCheckpoint=region-capture-requested "))
      << unclean.toStdString();
  EXPECT_TRUE(unclean.contains(" lastCheckpoint.mode=region ")) << unclean.toStdString();
}

} // namespace
} // namespace olvu
