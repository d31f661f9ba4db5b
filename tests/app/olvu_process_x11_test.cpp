// Starts the real `olvu` program on the private display, with and without a tray host.
#include "support/temp_dir.h"

#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace olvu {
namespace {

class OlvuProcessTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!test::hasDisplay()) GTEST_SKIP() << "needs the private X display";
  }

  // Starts olvu and waits for its ready line on stderr; returns the line.
  QString startOlvu(QProcess& olvu) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home_.file("data"));
    env.insert("XDG_CACHE_HOME", home_.file("cache"));
    env.insert("XDG_CONFIG_HOME", home_.file("config"));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    olvu.setProcessEnvironment(env);
    olvu.setProgram(QStringLiteral(OLVU_BUILD_DIR "/src/olvu"));
    olvu.start();
    if (!olvu.waitForStarted(10000)) return {};
    QByteArray err;
    for (int i = 0; i < 300 && !err.contains("ready"); ++i) {
      olvu.waitForReadyRead(100);
      err += olvu.readAllStandardError();
    }
    return QString::fromUtf8(err);
  }

  void stop(QProcess& olvu) {
    olvu.terminate();
    if (!olvu.waitForFinished(10000)) olvu.kill();
  }

  test::TempDir home_;
};

TEST_F(OlvuProcessTest, RunsWithoutTrayHost) {
  QProcess olvu;
  const QString out = startOlvu(olvu);
  EXPECT_TRUE(out.contains("ready (no tray host)")) << out.toStdString();
  // It stays up: an accessory app has no window whose closing would end it.
  EXPECT_FALSE(olvu.waitForFinished(1000));
  EXPECT_EQ(olvu.state(), QProcess::Running);
  stop(olvu);
}

TEST_F(OlvuProcessTest, ShowsStatusItemWhenTrayHostRuns) {
  const QString trayer = QStandardPaths::findExecutable("trayer");
  if (trayer.isEmpty()) GTEST_SKIP() << "trayer is not installed";
  QProcess tray;
  tray.start(trayer, {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "200"});
  ASSERT_TRUE(tray.waitForStarted(5000));
  QProcess olvu;
  QString out;
  // The tray host needs a moment to claim the selection; olvu checks once at start.
  for (int attempt = 0; attempt < 5 && !out.contains("status item shown"); ++attempt) {
    if (attempt > 0) stop(olvu);
    QThread::msleep(300);
    out = startOlvu(olvu);
  }
  EXPECT_TRUE(out.contains("ready (status item shown)")) << out.toStdString();
  stop(olvu);
  tray.terminate();
  tray.waitForFinished(5000);
}

} // namespace
} // namespace olvu
