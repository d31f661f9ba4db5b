// Starts the real `olvu` program on the private display, with and without a tray host.
#include "olvu_process_fixture.h"
#include "own_x_server.h"
#include "support/build_dir.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QScreen>
#include <QThread>

namespace olvu {
namespace {

using test::OlvuProcessTest;

TEST_F(OlvuProcessTest, RunsWithoutTrayHost) {
  QProcess olvu;
  const QString out = startOlvu(olvu);
  EXPECT_TRUE(out.contains("ready (no tray host)")) << out.toStdString();
  // It stays up: an accessory app has no window whose closing would end it. The wait also
  // covers the deferred warm-up, which runs 2 s after ready, one step a turn.
  EXPECT_FALSE(olvu.waitForFinished(4000));
  EXPECT_EQ(olvu.state(), QProcess::Running);
  // Libraries that only some features need are opened at their first use, not at the start
  // nor at its warm-up.
  QFile maps(QStringLiteral("/proc/%1/maps").arg(olvu.processId()));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QByteArray mapped = maps.readAll();
  for (const char* library :
       {"libolvu-highlight", "libsource-highlight", "libboost_regex", "libolvu-langid", "libcld2",
        "libopencc", "libmarisa", "libqrencode", "libolvu-pdf", "libQt6Pdf", "libolvu-sound",
        "libQt6Multimedia", "libpulse", "libolvu-network", "libQt6Network"})
    EXPECT_FALSE(mapped.contains(library)) << library;
  stop(olvu);
}

TEST_F(OlvuProcessTest, ShowsStatusItemWhenTrayHostRuns) {
  QProcess tray;
  if (!startTrayHost(tray)) GTEST_SKIP() << "trayer is not installed";
  QProcess olvu;
  const QString out = startOlvuWithStatusItem(olvu);
  EXPECT_TRUE(out.contains("ready (status item shown)")) << out.toStdString();
  stop(olvu);
  tray.terminate();
  tray.waitForFinished(5000);
}

// The status menu's quit on a fresh start: the panel comes up with the quit card drawn over
// its dimmed cards (its red quit button on the screen), and Return quits.
TEST_F(OlvuProcessTest, QuitFromTheStatusMenuShowsTheQuitCardAndReturnQuits) {
  QProcess tray;
  if (!startTrayHost(tray)) GTEST_SKIP() << "trayer is not installed";
  seedLaterLaunch();
  QProcess olvu;
  ASSERT_TRUE(startOlvuWithStatusItem(olvu).contains("status item shown"));
  ASSERT_TRUE(copyEachStored({QStringLiteral("a card under the question")}));
  // The status item is the tray's rightmost icon, at the top right of the screen; the menu is
  // the window that comes with its right click, its last entry the quit.
  const QStringList before = appWindowsOf(olvu);
  const QStringList size =
      test::runTool("xdotool", {"getdisplaygeometry"}).split(u' ', Qt::SkipEmptyParts);
  test::runTool("xdotool",
                {"mousemove", QString::number(size.value(0).toInt() - 12), "14", "click", "3"});
  const auto newWindow = [&](int minimumHeight) {
    for (const QString& window : appWindowsOf(olvu))
      if (!before.contains(window) && windowGeometry(window).height() >= minimumHeight)
        return window;
    return QString();
  };
  QString menu;
  ASSERT_TRUE(waitFor([&] { return !(menu = newWindow(60)).isEmpty(); })) << "no menu";
  const QRect entries = windowGeometry(menu);
  test::runTool("xdotool", {"mousemove", QString::number(entries.left() + 30),
                            QString::number(entries.bottom() - 9), "click", "1"});
  QRect panel;
  ASSERT_TRUE(waitFor([&] {
    const QString window = newWindow(180);
    panel = window.isEmpty() || window == menu ? QRect() : windowGeometry(window);
    return !panel.isEmpty();
  })) << "no panel";
  const auto redPixels = [&] {
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, panel.x(), panel.y(), panel.width(), panel.height())
                             .toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        red += std::abs(c.red() - 220) < 30 && std::abs(c.green() - 66) < 30 &&
               std::abs(c.blue() - 55) < 30;
      }
    return red;
  };
  EXPECT_TRUE(waitFor([&] { return redPixels() > 2000; })) << "the quit card is not drawn";
  // Return once the panel has the keyboard: the menu's window may still hold it a moment.
  EXPECT_TRUE(waitFor([&] { return activeWindow() == newWindow(180); }));
  test::runTool("xdotool", {"key", "Return"});
  EXPECT_TRUE(olvu.waitForFinished(15000)) << "Return did not quit";
  tray.terminate();
  tray.waitForFinished(5000);
}

TEST_F(OlvuProcessTest, StartsThroughTheWholeSequenceAndQuitsWithTheSessionRecords) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  EXPECT_TRUE(QFile::exists(home_.file("data/com.brinmoor.olvu/OlvuStores/settings.store")));
  EXPECT_TRUE(QFile::exists(home_.file("data/com.brinmoor.olvu/OlvuStores/clipboard-local.store")));
  EXPECT_TRUE(diagnosticsLog().contains("session-start"));
  quitCleanly(olvu);
  EXPECT_EQ(olvu.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(olvu.exitCode(), 0);
  const QString log = diagnosticsLog();
  EXPECT_TRUE(log.contains("termination-event processID=") &&
              log.contains("reason=applicationWillTerminate"))
      << log.toStdString();
  EXPECT_TRUE(log.contains("session-end reason=applicationWillTerminate")) << log.toStdString();
}

// The sanitizer build checks for leaks as the process ends: a clean quit leaves nothing
// behind that would make it fail (a thread's objects outliving the application among them).
TEST_F(OlvuProcessTest, ACleanQuitLeavesNoLeakBehind) {
  extraEnvironment_.insert("ASAN_OPTIONS", "detect_leaks=1");
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  ::kill(static_cast<pid_t>(olvu.processId()), SIGINT);
  ASSERT_TRUE(olvu.waitForFinished(30000));
  const QString err = QString::fromUtf8(olvu.readAllStandardError());
  EXPECT_EQ(olvu.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(olvu.exitCode(), 0) << err.right(4000).toStdString();
  EXPECT_FALSE(err.contains("LeakSanitizer")) << err.right(4000).toStdString();
}

// A 48-megapixel photo as a camera's JPEG: smooth, with enough detail that decoding it and
// writing its PNG copy takes seconds.
QByteArray photoJpeg() {
  QImage image(8000, 6000, QImage::Format_RGB888);
  for (int y = 0; y < image.height(); ++y) {
    uchar* line = image.scanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      line[3 * x] = uchar(x / 32 + y % 7);
      line[3 * x + 1] = uchar(y / 24 + (x * y) % 5);
      line[3 * x + 2] = uchar((x + y) / 56);
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return bytes;
}

// A quit does not wait for the work a big photo's copy started (its PNG copy, its text
// recognition): the photo stays stored, the quit is recorded, and the next start recognises it.
TEST_F(OlvuProcessTest, QuitLeavesAPhotosEncodingAndRecognitionToTheNextStart) {
  seedLaterLaunch();
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  test::xclipIn("image/jpeg", photoJpeg());
  const QString store = QStringLiteral("clipboard-local.store");
  const QString recognition =
      QStringLiteral("SELECT ZOCRSTATUSRAW FROM ZCLIPBOARDITEM WHERE ZCONTENTTYPERAW = 'image'");
  ASSERT_TRUE(waitFor([&] { return queryStore(store, recognition) == "pending"; }));
  QThread::sleep(2); // the encodings are under way
  QElapsedTimer quitting;
  quitting.start();
  quitCleanly(olvu);
  ASSERT_EQ(olvu.state(), QProcess::NotRunning);
  EXPECT_EQ(olvu.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(olvu.exitCode(), 0);
  // Generous for a loaded machine running the sanitizer build; waiting for the encodings took
  // over 5 s there.
  EXPECT_LT(quitting.elapsed(), 3500);
  EXPECT_TRUE(diagnosticsLog().contains("session-end reason=applicationWillTerminate"));
  EXPECT_EQ(queryStore(store, recognition), "pending");

  // The next start recognises the photo again: the recognition ends with its reading, or runs
  // out of its time, which is reported and tried again later. Its time is processor time with
  // a wall-time ceiling of two minutes, which this build on a busy machine may reach.
  QProcess again;
  ASSERT_TRUE(startOlvu(again).contains("ready"));
  QByteArray said;
  EXPECT_TRUE(test::waitUntil(
      [&] {
        again.waitForReadyRead(0);
        said += again.readAllStandardError();
        return said.contains("Text recognition of an item ran out of time") ||
               queryStore(store, recognition) != "pending";
      },
      std::chrono::seconds(200), std::chrono::milliseconds(500)));
  EXPECT_EQ(queryStore(store, QStringLiteral("SELECT count(*) FROM ZCLIPBOARDITEM")), "1");
  quitCleanly(again);
}

// A 2400x2000 picture as PNG: a gradient under random grain, as a photo's, so its HEIC is
// smaller than its PNG and takes seconds to encode.
QByteArray largeGrainyPng() {
  QImage image(2400, 2000, QImage::Format_RGB32);
  QRandomGenerator random(11);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int grain = int(random.bounded(24));
      line[x] = qRgb(x / 10 + grain, y / 8 + grain, 140 + grain);
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A large picture is in the history within moments of its copy, as copied: its encoding comes
// after. A quit before that encoding ended keeps the item, and the next start encodes it.
TEST_F(OlvuProcessTest, ALargePictureIsStoredAtOnceAndEncodedAfterAQuit) {
  seedLaterLaunch();
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  const QByteArray png = largeGrainyPng();
  const QString store = QStringLiteral("clipboard-local.store");
  const QString byteCount = QStringLiteral(
      "SELECT ZCONTENTBYTECOUNT FROM ZCLIPBOARDITEM WHERE ZCONTENTTYPERAW = 'image'");
  QElapsedTimer sinceCopy;
  sinceCopy.start();
  test::xclipIn("image/png", png);
  ASSERT_TRUE(waitFor([&] { return !queryStore(store, byteCount).isEmpty(); }));
  // Generous for the sanitizer build beside busy loops; the release build's encoding alone
  // took 13 to 25 s on such a machine.
  EXPECT_LT(sinceCopy.elapsed(), 10000);
  EXPECT_EQ(queryStore(store, byteCount), QString::number(png.size())); // as copied
  // At once: the encoding has only just started.
  quitCleanly(olvu);
  ASSERT_EQ(olvu.state(), QProcess::NotRunning);
  EXPECT_FALSE(queryStore(store, byteCount).isEmpty());

  QProcess again;
  ASSERT_TRUE(startOlvu(again).contains("ready"));
  EXPECT_TRUE(test::waitUntil(
      [&] { return queryStore(store, byteCount).toLongLong() < png.size() * 9 / 10; },
      // The encoding of 4.8 megapixels takes minutes beside busy loops in this build.
      std::chrono::seconds(300), std::chrono::milliseconds(500)))
      << queryStore(store, byteCount).toStdString();
  EXPECT_EQ(queryStore(store, QStringLiteral("SELECT count(*) FROM ZCLIPBOARDITEM")), "1");
  quitCleanly(again);
}

// A desktop logout often reaches Olvu only as the end of its X connection: the next start
// must not report that as a crash.
TEST_F(OlvuProcessTest, TheEndOfTheXServerIsAQuitNotACrash) {
  // A server of the test's own, since this test stops it.
  test::OwnXServer server({"-screen", "0", "1024x768x24", "-nolisten", "tcp"});
  ASSERT_TRUE(server.isReady());
  const QString name = server.name();

  QProcess olvu;
  QProcessEnvironment env = environment();
  env.insert("DISPLAY", name);
  olvu.setProcessEnvironment(env);
  olvu.start(olvu::test::buildDir() + QStringLiteral("/src/olvu"), {});
  ASSERT_TRUE(olvu.waitForStarted(10000));
  ASSERT_TRUE(readUntil(olvu, "ready", 30000).contains("ready"));
  server.server().terminate();
  ASSERT_TRUE(server.server().waitForFinished(10000));
  ASSERT_TRUE(olvu.waitForFinished(15000));
  EXPECT_EQ(olvu.exitStatus(), QProcess::NormalExit);
  EXPECT_TRUE(diagnosticsLog().contains("session-end reason=applicationWillTerminate"))
      << diagnosticsLog().toStdString();

  // The next start, on the shared display, finds a clean end.
  QProcess next;
  ASSERT_TRUE(startOlvu(next).contains("ready"));
  quitCleanly(next);
  const QString log = diagnosticsLog();
  EXPECT_FALSE(log.contains("previous-session-unclean-exit")) << log.toStdString();
}

TEST_F(OlvuProcessTest, SecondLaunchActivatesTheFirstAndExitsBeforeTouchingStores) {
  QProcess first;
  ASSERT_TRUE(startOlvu(first).contains("ready"));
  QProcess second;
  second.setProcessEnvironment(environment("second-data"));
  second.start(olvu::test::buildDir() + QStringLiteral("/src/olvu"), {});
  ASSERT_TRUE(second.waitForFinished(15000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_FALSE(QDir(home_.file("second-data/com.brinmoor.olvu/OlvuStores")).exists());
  EXPECT_TRUE(readUntil(first, "activated by another launch", 10000)
                  .contains("activated by another launch"));
  quitCleanly(first);
}

// A relaunched instance waits for the one that started it instead of handing over to it.
TEST_F(OlvuProcessTest, RelaunchedInstanceWaitsForThePreviousOneToEnd) {
  QProcess first;
  ASSERT_TRUE(startOlvu(first).contains("ready"));
  QProcess relaunched;
  const QString early = startOlvu(
      relaunched,
      {"--relaunch-after-pid=" + QString::number(first.processId()), "--relaunch-delay-ms=400"},
      1500);
  EXPECT_FALSE(early.contains("ready"));
  EXPECT_EQ(relaunched.state(), QProcess::Running);
  quitCleanly(first);
  EXPECT_TRUE(readUntil(relaunched, "ready", 30000).contains("ready"));
  EXPECT_EQ(relaunched.state(), QProcess::Running);
  quitCleanly(relaunched);
}

} // namespace
} // namespace olvu
