#include "capture/clipboard_monitor.h"

#include "capture/image_fixture.h"
#include "capture/raster_image_encoding.h"
#include "platform/linux/x11_pasteboard.h"
#include "platform/linux/x11_workspace.h"
#include "support/temp_dir.h"
#include "support/x11_clipboard_tools.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QtConcurrent>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::noisePng;
using test::xclipIn;

class CaptureX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
    source_.start("xterm", {"-class", "OlvuCaptureSource"});
    QProcess search;
    search.start("xdotool", {"search", "--sync", "--class", "OlvuCaptureSource"});
    search.waitForFinished(15000);
    const QString window = QString::fromUtf8(search.readAllStandardOutput()).split('\n').value(0);
    QProcess::execute("xdotool", {"windowactivate", "--sync", window});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const auto front = workspace_.frontmostApplication();
          return front && front->windowId == window.toUInt();
        },
        10000));
    sourceId_ = workspace_.frontmostApplication()->bundleId();
    ASSERT_FALSE(sourceId_.isEmpty());
    monitor_.onSnapshot = [this](const ClipboardSnapshot& s) { snapshots_.append(s); };
    QTest::qWait(200); // let the pasteboard publish its starting state
    monitor_.start();
  }
  void TearDown() override {
    source_.kill();
    source_.waitForFinished(5000);
  }
  bool waitForSnapshots(qsizetype count, int ms = 20000) {
    return QTest::qWaitFor([&] { return snapshots_.size() >= count; }, ms);
  }

  QProcess source_;
  QString sourceId_;
  X11Workspace workspace_;
  X11Pasteboard pasteboard_;
  ClipboardMonitor monitor_{pasteboard_, workspace_, Clock::system()};
  QList<ClipboardSnapshot> snapshots_;
};

TEST_F(CaptureX11Test, CopiesArriveAsSnapshotsWithTheirSource) {
  xclipIn("UTF8_STRING", "copied in x11");
  ASSERT_TRUE(waitForSnapshots(1));
  EXPECT_EQ(snapshots_.at(0).contentType, ClipboardContentType::Text);
  EXPECT_EQ(snapshots_.at(0).plainText, "copied in x11");
  EXPECT_EQ(snapshots_.at(0).appBundleId, sourceId_);

  const QByteArray png = test::encoded(test::gradientImage(300, 200), "PNG");
  xclipIn("image/png", png);
  ASSERT_TRUE(waitForSnapshots(2));
  EXPECT_EQ(snapshots_.at(1).contentType, ClipboardContentType::Image);
  EXPECT_EQ(RasterImageEncoding::contentType(snapshots_.at(1).content), QString("image/heic"));
  EXPECT_EQ(snapshots_.at(1).appBundleId, sourceId_);

  xclipIn("text/uri-list", "file:///tmp/one.txt\r\nfile:///tmp/two.txt\r\n");
  ASSERT_TRUE(waitForSnapshots(3));
  EXPECT_EQ(snapshots_.at(2).contentType, ClipboardContentType::File);
  EXPECT_EQ(snapshots_.at(2).filePath, QString("/tmp/one.txt"));

  // Olvu's own write is skipped.
  monitor_.insertIgnoredChangeCount(pasteboard_.write({.text = QString("written by olvu")}));
  QTest::qWait(1500);
  EXPECT_EQ(snapshots_.size(), 3);
}

TEST_F(CaptureX11Test, LargeImageReadKeepsTheGuiThreadTurning) {
  monitor_.enableImageCompression = false;
  const QByteArray png = noisePng(2600); // about 20 MB
  ASSERT_GT(png.size(), 19'000'000);
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 longestGap = 0;
  QTimer ticker;
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    longestGap = std::max(longestGap, now - last);
    last = now;
  });
  QProcess xclip;
  xclip.start("xclip", {"-selection", "clipboard", "-t", "image/png", "-i"});
  xclip.write(png);
  xclip.closeWriteChannel();
  clock.start();
  ticker.start();
  ASSERT_TRUE(waitForSnapshots(1, 120000));
  ticker.stop();
  xclip.waitForFinished(5000);
  EXPECT_EQ(snapshots_.at(0).contentType, ClipboardContentType::Image);
  std::printf("read and encoded %lld bytes in %lld ms; longest GUI gap %lld ms\n",
              qint64(png.size()), clock.elapsed(), longestGap);
  EXPECT_LT(longestGap, 250); // the read and encoding take seconds; the GUI never waits on them
}

TEST_F(CaptureX11Test, ChangeDuringAReadAbandonsIt) {
  monitor_.stop();
  xclipIn("image/png", noisePng(2600));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return pasteboard_.state().contents.types.contains("image/png"); }, 10000));
  const int count = pasteboard_.state().changeCount;
  auto read = QtConcurrent::run([&] {
    return ClipboardMonitor::readEncodedImageFromGeneralPasteboard(pasteboard_, count, false);
  });
  QTest::qWait(20);
  xclipIn("UTF8_STRING", "newer");
  read.waitForFinished();
  EXPECT_EQ(read.result(), std::nullopt);
  EXPECT_GT(pasteboard_.changeCount(), count);
}

} // namespace
} // namespace olvu
