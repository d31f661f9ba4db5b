/*
 * Checks how a relaunched process learns which process to wait for, and how it waits. A pid and a
 * delay travel as command-line arguments, scheduleRelaunch starts the executable with them, and
 * waitForTurn holds until that pid has ended or a limit passes. Real child processes, a shell
 * script and a sleep, stand in for the application.
 */
#include "app/app_relauncher.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

TEST(AppRelauncherTest, ArgumentsRoundTripAndMalformedOnesAreRefused) {
  const RelaunchRequest request{4242, 400ms};
  EXPECT_EQ(
      AppRelauncher::requestFromArguments(QStringList{"olvu"} + AppRelauncher::arguments(request)),
      request);
  EXPECT_EQ(AppRelauncher::requestFromArguments({"olvu"}), std::nullopt);
  // Zero, trailing letters and a negative number each void the request.
  for (const char* bad :
       {"--relaunch-after-pid=0", "--relaunch-after-pid=12x", "--relaunch-after-pid=-3"})
    EXPECT_EQ(AppRelauncher::requestFromArguments({bad}), std::nullopt) << bad;
  EXPECT_EQ(
      AppRelauncher::requestFromArguments({"--relaunch-after-pid=5", "--relaunch-delay-ms=-1"}),
      std::nullopt);
}

// The executable's path holds a quote and a blank: it must start as one program with our
// arguments, never be read as command text.
TEST(AppRelauncherTest, StartsAnExecutableWhosePathHasAQuoteAndABlank) {
  test::TempDir dir;
  const QString out = dir.file("args.txt");
  const QString script = dir.write("it's a dir/run me; touch pwned",
                                   "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$OLVU_RELAUNCH_OUT\"\n");
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The script finds its output path in this inherited variable, so it stays set until
  // scheduleRelaunch has returned.
  qputenv("OLVU_RELAUNCH_OUT", out.toUtf8());
  ASSERT_TRUE(AppRelauncher::scheduleRelaunch(script, 400ms, 1234).has_value());
  qunsetenv("OLVU_RELAUNCH_OUT");
  // The shell creates the output file empty before printf fills it, so the wait is for a size, not
  // for existence.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile(out).size() > 0; }, 10000));
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("--relaunch-after-pid=1234\n--relaunch-delay-ms=400\n"));
  // Read as command text, the part after the semicolon would create pwned, beside the script or in
  // the working directory.
  EXPECT_FALSE(QFile::exists(dir.file("it's a dir/pwned")));
  EXPECT_FALSE(QFile::exists("pwned"));
}

TEST(AppRelauncherTest, MissingExecutableIsReported) {
  test::TempDir dir;
  const auto result = AppRelauncher::scheduleRelaunch(dir.file("absent"), 0ms, 1);
  EXPECT_FALSE(result.has_value());
}

TEST(AppRelauncherTest, WaitsForThePreviousProcessToEnd) {
  EXPECT_TRUE(AppRelauncher::processIsRunning(QCoreApplication::applicationPid()));
  QProcess previous;
  previous.start("/bin/sleep", {"0.3"});
  ASSERT_TRUE(previous.waitForStarted());
  const qint64 pid = previous.processId();
  EXPECT_TRUE(AppRelauncher::processIsRunning(pid));
  // The child ends as a zombie until we reap it; that already counts as ended.
  EXPECT_TRUE(AppRelauncher::waitForTurn({pid, 0ms}, 5s));
  previous.waitForFinished();
  EXPECT_FALSE(AppRelauncher::processIsRunning(pid));
}

TEST(AppRelauncherTest, GivesUpAtTheLimitWhileThePreviousProcessRuns) {
  // The test's own process cannot end during the wait, so only the 100 ms limit can end it.
  EXPECT_FALSE(AppRelauncher::waitForTurn({QCoreApplication::applicationPid(), 0ms}, 100ms));
}

} // namespace
} // namespace olvu
