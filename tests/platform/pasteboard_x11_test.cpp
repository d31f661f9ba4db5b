#include "platform/linux/x11_pasteboard.h"

#include "support/temp_dir.h"
#include "support/x11_clipboard_tools.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::noisePng;
using test::xclipIn;
using test::xclipOut;

class PasteboardX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  }
  bool waitForCountAbove(const Pasteboard& pasteboard, int count) {
    return QTest::qWaitFor([&] { return pasteboard.state().changeCount > count; }, 10000);
  }
};

TEST_F(PasteboardX11Test, SeesOtherApplicationsCopies) {
  X11Pasteboard pasteboard;
  QTest::qWait(200);
  int count = pasteboard.changeCount();
  xclipIn("UTF8_STRING", "héllo from xclip");
  ASSERT_TRUE(waitForCountAbove(pasteboard, count));
  PasteboardState state = pasteboard.state();
  EXPECT_EQ(state.contents.string, QString("héllo from xclip"));
  EXPECT_TRUE(state.contents.filePaths.isEmpty());

  count = state.changeCount;
  const QByteArray png = noisePng(700); // about 2 MB: arrives in INCR chunks
  xclipIn("image/png", png);
  ASSERT_TRUE(waitForCountAbove(pasteboard, count));
  state = pasteboard.state();
  EXPECT_TRUE(state.contents.types.contains("image/png"));
  EXPECT_FALSE(state.contents.string.has_value());
  EXPECT_EQ(pasteboard.readData("image/png", state.changeCount), png);
  EXPECT_EQ(pasteboard.readData("image/png", state.changeCount - 1), std::nullopt);
  EXPECT_EQ(pasteboard.readData("image/gif", state.changeCount), std::nullopt);

  count = state.changeCount;
  xclipIn("text/uri-list", "file:///tmp/a%20b.txt\r\n# comment\r\nfile:///tmp/c.txt\r\n");
  ASSERT_TRUE(waitForCountAbove(pasteboard, count));
  EXPECT_EQ(pasteboard.state().contents.filePaths, QStringList({"/tmp/a b.txt", "/tmp/c.txt"}));
}

TEST_F(PasteboardX11Test, OwnWritesAreServedAndCountedOnce) {
  X11Pasteboard pasteboard;
  QTest::qWait(200);
  const int before = pasteboard.changeCount();
  const int written = pasteboard.write({.text = QString("written by olvu ✓")});
  EXPECT_EQ(written, before + 1);
  EXPECT_EQ(pasteboard.changeCount(), written);
  EXPECT_EQ(QString::fromUtf8(xclipOut("UTF8_STRING")), "written by olvu ✓");
  QTest::qWait(200);
  EXPECT_EQ(pasteboard.changeCount(), written); // our own ownership is not a second change

  const QByteArray png = noisePng(900); // over 1 MB: served with INCR
  pasteboard.write({.png = png});
  EXPECT_EQ(xclipOut("image/png"), png);
  EXPECT_TRUE(xclipOut("TARGETS").contains("image/png"));
}

} // namespace
} // namespace olvu
