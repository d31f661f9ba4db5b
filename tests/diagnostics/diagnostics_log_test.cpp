/*
 * Checks the diagnostics log from the text of one line up to the files on disk: formatting,
 * rotation by size, removal of old logs, permissions, and what is reported when a write fails.
 * Tests on the fixture record through ScreenshotDiagnostics, wait for it to go idle, then inspect
 * the private folder; the others call the formatter, the retention rule or the writer directly.
 * Captured system log messages go to one global list, so a test clears it before installing the
 * capture.
 */
#include "diagnostics/diagnostics_line.h"
#include "diagnostics/diagnostics_log_writer.h"
#include "diagnostics/log_retention.h"
#include "diagnostics/screenshot_diagnostics.h"
#include "diagnostics_fixture.h"
#include "platform/system_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <utime.h>

namespace olvu {
namespace {

using test::DiagnosticsTest;
using test::kActive;

// Pairs come out sorted by key, each with a leading space, so no metadata gives an empty suffix. A
// line feed or carriage return becomes a backslash and a letter, which keeps an event on one line;
// a tab becomes a space, while equals signs and quotes stay as they are.
TEST(DiagnosticsLineTest, FormatsSortedEscapedMetadata) {
  struct Case {
    DiagnosticsMetadata metadata;
    QString suffix;
  };
  const Case cases[] = {
      {{}, ""},
      {{{"b", "2"}, {"a", "x y"}}, " a=x y b=2"},
      {{{"v", "one\ntwo\tthree"}}, " v=one\\ntwo three"},
      {{{"v", "a\rb=\"q\""}}, " v=a\\rb=\"q\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DiagnosticsLine::formattedMetadata(c.metadata), c.suffix) << c.suffix.toStdString();
}

TEST_F(DiagnosticsTest, FirstEventCreatesTheFolderAndOneLine) {
  ScreenshotDiagnostics::record("sample-event", {{"b", "2"}, {"a", "line\ttab\nnext"}});
  EXPECT_EQ(contents(kActive), "[2026-01-01T09:00:00.000Z] sample-event a=line tab\\nnext b=2\n");
  ScreenshotDiagnostics::record([] { return QString("deferred"); }, nullptr);
  EXPECT_EQ(lines(kActive).last(), "[2026-01-01T09:00:00.000Z] deferred");
}

// The size is tested before the new line is added: a file of 524287 bytes still takes it and grows
// past the limit, while one of 524288 bytes is moved aside whole and the new line starts a fresh
// file.
TEST_F(DiagnosticsTest, RotatesAtExactly512KiB) {
  for (const qint64 size : {qint64(524287), qint64(524288)}) {
    QDir(diagnosticsFile("")).removeRecursively();
    QDir().mkpath(diagnosticsFile(""));
    QFile active(diagnosticsFile(kActive));
    ASSERT_TRUE(active.open(QIODevice::WriteOnly));
    active.write(QByteArray(size, 'x'));
    active.close();
    ScreenshotDiagnostics::record("next");
    // The manual clock stands still, so the name built here matches the one rotation gives the
    // file.
    const QString rotated =
        "screenshot-diagnostics-" + DiagnosticsLine::fileNameTimestamp(clock_.now()) + ".log";
    ScreenshotDiagnostics::waitForIdle();
    if (size < 524288) {
      EXPECT_FALSE(QFileInfo::exists(diagnosticsFile(rotated)));
      EXPECT_GT(QFileInfo(diagnosticsFile(kActive)).size(), size);
    } else {
      EXPECT_EQ(QFileInfo(diagnosticsFile(rotated)).size(), size);
      EXPECT_EQ(lines(kActive), QStringList{"[2026-01-01T09:00:00.000Z] next"});
    }
  }
}

void setModified(const QString& path, qint64 secondsSinceEpoch) {
  struct utimbuf times {
    secondsSinceEpoch, secondsSinceEpoch
  };
  ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

// The active log counts among the five, so four rotated ones stay: 1, 2, 3 and 4a, while 4b and 5
// go. Names with another ending, a capital S or another stem are left alone, although their time
// of 1 makes them the oldest.
TEST_F(DiagnosticsTest, KeepsTheFiveNewestLogsAndNothingElse) {
  QDir().mkpath(diagnosticsFile(""));
  auto make = [&](const QString& name, qint64 when) {
    QFile file(diagnosticsFile(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x\n");
    file.close();
    setModified(diagnosticsFile(name), when);
  };
  make(kActive, 2000);
  make("screenshot-diagnostics-1.log", 1600);
  make("screenshot-diagnostics-2.log", 1500);
  make("screenshot-diagnostics-3.log", 1400);
  make("screenshot-diagnostics-4b.log", 1300); // tie: "4a" sorts first, counts as newer
  make("screenshot-diagnostics-4a.log", 1300);
  make("screenshot-diagnostics-5.log", 1000);
  make("screenshot-diagnostics.txt", 1);
  make("Screenshot-diagnostics-0.log", 1);
  make("termination.log", 1);
  ScreenshotDiagnostics::record("after");
  ScreenshotDiagnostics::waitForIdle();
  QStringList names = QDir(diagnosticsFile("")).entryList(QDir::Files);
  names.sort();
  EXPECT_EQ(names, (QStringList{"Screenshot-diagnostics-0.log", "screenshot-diagnostics-1.log",
                                "screenshot-diagnostics-2.log", "screenshot-diagnostics-3.log",
                                "screenshot-diagnostics-4a.log", "screenshot-diagnostics.log",
                                "screenshot-diagnostics.txt", "termination.log"}));
}

// File i has a time of i seconds, so 20 files with a limit of 19 lose only file 0, the oldest. A
// limit of 0 removes nothing rather than everything, and a list exactly as long as the limit stays
// whole.
TEST(DiagnosticLogRetentionTest, ZeroOrShortListsRemoveNothing) {
  QList<DiagnosticLogFile> files;
  for (int i = 0; i < 20; ++i)
    files.append(
        {QString("/d/screenshot-diagnostics-%1.log").arg(i), QDateTime::fromSecsSinceEpoch(i)});
  EXPECT_TRUE(DiagnosticLogRetention::filesToRemove(files, 0).isEmpty());
  EXPECT_TRUE(DiagnosticLogRetention::filesToRemove(files.mid(0, 5), 5).isEmpty());
  EXPECT_EQ(DiagnosticLogRetention::filesToRemove(files, 19),
            QList<DiagnosticLogFile>{files.first()});
}

QStringList g_systemLog;
void captureSystemLog(SystemLog::Level, const QString&, const QString& message) {
  g_systemLog << message;
}

TEST_F(DiagnosticsTest, BlockedFolderReportsEachFailedWriteToTheSystemLogOnly) {
  QDir().mkpath(home_.path() + "/com.brinmoor.olvu/Olvu");
  // A plain file under the folder's name keeps the folder from being created, whichever user runs
  // the test.
  home_.write("com.brinmoor.olvu/Olvu/Diagnostics", "in the way");
  g_systemLog.clear();
  SystemLog::setSinkForTesting(captureSystemLog);
  ScreenshotDiagnostics::record("one");
  ScreenshotDiagnostics::record("two");
  // Both writes must have failed before the sink is taken away, or their messages would miss the
  // list.
  ScreenshotDiagnostics::waitForIdle();
  SystemLog::setSinkForTesting(nullptr);
  ASSERT_EQ(g_systemLog.size(), 2);
  EXPECT_TRUE(g_systemLog[0].startsWith("Screenshot diagnostics write failed: "));
}

TEST_F(DiagnosticsTest, FolderAndFilesAreTheUsersAlone) {
  // An earlier version left the folder and its log readable to everyone.
  QDir().mkpath(diagnosticsFile(""));
  // Qt's permission flags use one hex digit each for owner, current user, group and others, so
  // 0x7755 is mode 0755 and 0x6644 below is mode 0644.
  QFile::setPermissions(diagnosticsFile(""), QFile::Permissions(0x7755));
  home_.write("com.brinmoor.olvu/Olvu/Diagnostics/" + kActive, "old\n");
  QFile::setPermissions(diagnosticsFile(kActive), QFile::Permissions(0x6644));

  ScreenshotDiagnostics::recordSessionStart();
  ScreenshotDiagnostics::recordTerminationEvent("test");
  ScreenshotDiagnostics::waitForIdle();
  const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                      QFile::WriteOther | QFile::ExeOther;
  struct Row {
    QString name;
    QFile::Permissions owner;
  };
  const Row rows[] = {
      {"", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner},
      {kActive, QFile::ReadOwner | QFile::WriteOwner},
      {"termination.log", QFile::ReadOwner | QFile::WriteOwner},
      {"last-session.json", QFile::ReadOwner | QFile::WriteOwner},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name.toStdString());
    const QFileInfo info(diagnosticsFile(row.name));
    ASSERT_TRUE(info.exists());
    // The mask leaves out Qt's user flags, which give the current user's access separately from
    // the owner's.
    EXPECT_EQ(info.permissions() &
                  (others | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
              row.owner);
  }
}

// Made by the first event under the usual umask (022): the folders on the way, "Olvu" among
// them, are the user's alone from the start, as the store folders are.
TEST_F(DiagnosticsTest, FoldersMadeOnTheWayAreTheUsersAlone) {
  const mode_t saved = ::umask(022);
  ScreenshotDiagnostics::record("first");
  // The umask belongs to the whole process, so it is put back only after the pending write has
  // made its folders.
  ScreenshotDiagnostics::waitForIdle();
  ::umask(saved);
  const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                   QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                   QFile::ExeOther;
  for (const QString& folder : {diagnosticsFile(""), diagnosticsFile("..")}) {
    SCOPED_TRACE(folder.toStdString());
    // The path ending in ".." leads to the parent, "Olvu"; cleanPath resolves it so that the
    // parent itself is examined.
    const QFileInfo info(QDir::cleanPath(folder));
    ASSERT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions() & all, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

TEST(DiagnosticsLogWriterTest, NoFolderWritesNothingAnywhere) {
  g_systemLog.clear();
  SystemLog::setSinkForTesting(captureSystemLog);
  // Joining an empty folder name with the file name would give a path in the root directory, hence
  // the last check below.
  DiagnosticsLogWriter(QString()).append(QDateTime::currentDateTimeUtc(), "event", {});
  SystemLog::setSinkForTesting(nullptr);
  ASSERT_EQ(g_systemLog.size(), 1);
  EXPECT_TRUE(g_systemLog[0].startsWith("Screenshot diagnostics write failed: "));
  EXPECT_FALSE(QFileInfo::exists("/screenshot-diagnostics.log"));
}

TEST(DiagnosticsErrorMetadataTest, CodeDomainAndType) {
  EXPECT_EQ(ScreenshotDiagnostics::errorMetadata(Error::posix(ENOENT, "/x")),
            (DiagnosticsMetadata{
                {"errorCode", "2"}, {"errorDomain", "POSIX"}, {"errorType", "PosixError"}}));
}

} // namespace
} // namespace olvu
