// The full-screen browser and the item preview in the running program: Ctrl+Alt+F covers the
// pointer's screen full screen and takes the keyboard, typing does nothing, Escape closes it,
// a double click pastes; Space in the panel opens the preview above it while the panel keeps
// the keyboard, for a text, a link (its page asked for once, without the cookie it set; a
// sign-in address never), a PDF and a folder; Ctrl+E edits a text in it.
#include "olvu_process_fixture.h"

#include "quickpaste/browser/quick_paste_fullscreen_browser_layout.h"
#include "quickpaste/preview/loopback_page_server_fixture.h"
#include "support/paste_target_process.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRect>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

namespace olvu {
namespace {

using test::runTool;
using namespace std::chrono_literals;

QRect geometryOf(const QString& window) {
  const QString info = runTool("xwininfo", {"-id", window});
  const auto field = [&](const char* name) {
    const QRegularExpression re(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)"));
    return re.match(info).captured(1).toInt();
  };
  return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
          field("Height")};
}

class OlvuFullscreenBrowserTest : public test::OlvuProcessTest {
protected:
  void SetUp() override {
    OlvuProcessTest::SetUp();
    if (!IsSkipped()) seedLaterLaunch();
  }

  bool stored(const QString& text) const { return storedTexts().contains(text); }

  static QStringList visibleWindowsOf(const QProcess& process) {
    return runTool("xdotool",
                   {"search", "--onlyvisible", "--pid", QString::number(process.processId())})
        .split(u'\n', Qt::SkipEmptyParts);
  }
  qsizetype rowCount() const {
    return queryStore(QStringLiteral("clipboard-local.store"),
                      QStringLiteral("SELECT COUNT(*) FROM ZCLIPBOARDITEM"))
        .toLongLong();
  }
  // Copies as another application would and waits for the item to be stored.
  bool copy(const QString& type, const QByteArray& bytes) {
    const qsizetype before = rowCount();
    test::xclipIn(type, bytes);
    return waitFor([&] { return rowCount() > before; });
  }
  // The panel by its hot key, once it has the keyboard (its window; empty when it did not).
  static QString showPanel(const QProcess& olvu) {
    runTool("xdotool", {"key", "super+shift+v"});
    QString panel;
    if (!waitFor([&] {
          panel = visibleWindowsOf(olvu).value(0);
          return !panel.isEmpty() && panel == activeWindow();
        }))
      return {};
    QThread::msleep(300);
    return panel;
  }
  // Space on the selected card: the preview window (empty when none showed), while the panel
  // keeps the keyboard.
  static QString previewSelected(const QProcess& olvu, const QString& panel) {
    runTool("xdotool", {"key", "space"});
    QString preview;
    waitFor([&] {
      for (const QString& w : visibleWindowsOf(olvu))
        if (w != panel) preview = w;
      return !preview.isEmpty();
    });
    EXPECT_EQ(activeWindow(), panel) << "the panel keeps the keyboard";
    return preview;
  }
  // Escape closes the preview, a second one the panel.
  static void closePreviewAndPanel(const QProcess& olvu) {
    runTool("xdotool", {"key", "Escape"});
    QThread::msleep(200);
    runTool("xdotool", {"key", "Escape"});
    EXPECT_TRUE(waitFor([&] { return visibleWindowsOf(olvu).isEmpty(); }));
    QThread::msleep(450); // a summons right after a hide is ignored
  }
};

TEST_F(OlvuFullscreenBrowserTest, CoversTheScreenSwallowsTypingAndPastesOnDoubleClick) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  test::PasteTargetProcess target;
  ASSERT_TRUE(startTargetInFront(target));
  for (const QString text : {"first copy", "second copy", "third copy"}) {
    test::xclipIn("UTF8_STRING", text.toUtf8());
    ASSERT_TRUE(waitFor([&] { return stored(text); }));
  }

  runTool("xdotool", {"key", "ctrl+alt+f"});
  QString browser;
  ASSERT_TRUE(waitFor([&] {
    browser = visibleWindowsOf(olvu).value(0);
    return !browser.isEmpty() && browser == activeWindow();
  })) << "the browser did not take the keyboard";
  const QString screen = runTool("xdpyinfo", {}).section("dimensions:", 1).section("pixels", 0, 0);
  const QStringList size = screen.trimmed().split(u'x');
  ASSERT_EQ(size.size(), 2);
  EXPECT_TRUE(waitFor([&] {
    return geometryOf(browser) == QRect(0, 0, size[0].toInt(), size[1].toInt());
  })) << "it covers the pointer's screen";
  EXPECT_TRUE(
      runTool("xprop", {"-id", browser, "_NET_WM_STATE"}).contains("_NET_WM_STATE_FULLSCREEN"));

  runTool("xdotool", {"type", "--delay", "20", "abc"});
  QThread::msleep(300);
  EXPECT_FALSE(visibleWindowsOf(olvu).isEmpty()) << "typing does nothing";
  EXPECT_EQ(target.pastes(), 0);

  runTool("xdotool", {"key", "Escape"});
  ASSERT_TRUE(waitFor([&] { return visibleWindowsOf(olvu).isEmpty(); })) << "Escape hides it";
  runTool("xdotool", {"windowactivate", "--sync", QString::number(target.window)});

  // Newest first: the second card is the second newest copy.
  runTool("xdotool", {"key", "ctrl+alt+f"});
  ASSERT_TRUE(waitFor([&] { return !visibleWindowsOf(olvu).isEmpty(); }));
  QThread::msleep(400);
  const auto grid = QuickPasteFullscreenBrowserLayout::grid(size[0].toInt());
  const QPoint second(int(grid.gap + 200 + grid.gap + 100), 26 + 48 + 18 + 73);
  runTool("xdotool",
          {"mousemove", "--sync", QString::number(second.x()), QString::number(second.y())});
  runTool("xdotool", {"click", "--repeat", "2", "--delay", "80", "1"});
  ASSERT_TRUE(waitFor([&] { return target.pastes() > 0; }));
  EXPECT_EQ(target.report().value("text").toString(), "second copy");
  EXPECT_TRUE(waitFor([&] { return visibleWindowsOf(olvu).isEmpty(); }));
  stop(olvu);
}

TEST_F(OlvuFullscreenBrowserTest, SpaceOpensThePreviewAboveThePanelWhichKeepsTheKeyboard) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  test::xclipIn("UTF8_STRING", QByteArray("a text to preview"));
  ASSERT_TRUE(waitFor([&] { return stored("a text to preview"); }));

  const QString panel = showPanel(olvu);
  ASSERT_FALSE(panel.isEmpty());
  const QString preview = previewSelected(olvu, panel);
  ASSERT_FALSE(preview.isEmpty()) << "no preview window";
  const QRect p = geometryOf(panel);
  // The window can be mapped a moment before it reaches its final place: wait for it.
  QRect v;
  waitFor([&] {
    v = geometryOf(preview);
    return v.bottom() + 1 + 7 == p.top();
  });
  EXPECT_EQ(v.bottom() + 1 + 7, p.top()) << "7 px above the panel's top edge";

  runTool("xdotool", {"key", "Escape"});
  EXPECT_TRUE(waitFor([&] { return !visibleWindowsOf(olvu).contains(preview); }));
  stop(olvu);
}

TEST_F(OlvuFullscreenBrowserTest, ALinkAPdfAndAFolderOpenTheirPreviews) {
  test::LoopbackPageServer server;
  server.answerEveryPath(test::LoopbackPageServer::page(
      "<html><head><title>Loopback page title</title></head><body>hi</body></html>"));
  const QString folder = home_.file("work/project");
  for (const char* sub : {"src", "docs"})
    ASSERT_TRUE(QDir().mkpath(folder + "/" + sub));
  home_.write("work/project/readme.txt", "hello");
  const QString pdf = home_.file("work/three-pages.pdf");
  {
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&writer);
    for (int page = 1; page <= 3; ++page) {
      if (page > 1) writer.newPage();
      painter.drawText(QPointF(200, 400), QStringLiteral("Page %1").arg(page));
    }
  }

  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));

  ASSERT_TRUE(copy("UTF8_STRING", server.url("/page").toEncoded()));
  ASSERT_FALSE(previewSelected(olvu, showPanel(olvu)).isEmpty()) << "no preview of the link";
  ASSERT_TRUE(waitFor([&] { return !server.requestsFor("/page").isEmpty(); }))
      << "the page was not fetched";
  // Time for a second request, should one come.
  test::waitUntil([] { return false; }, std::chrono::milliseconds(800));
  ASSERT_EQ(server.requestsFor("/page").size(), 1);
  EXPECT_FALSE(server.requestsFor("/page").first().toLower().contains("\r\ncookie:"));
  closePreviewAndPanel(olvu);

  ASSERT_TRUE(copy("UTF8_STRING", server.url("/login?next=%2F").toEncoded()));
  ASSERT_FALSE(previewSelected(olvu, showPanel(olvu)).isEmpty())
      << "no preview of the sign-in link";
  test::waitUntil([] { return false; }, std::chrono::milliseconds(1500));
  EXPECT_TRUE(server.requestsFor("/login").isEmpty()) << "a sign-in address was fetched";
  closePreviewAndPanel(olvu);

  ASSERT_TRUE(copy("text/uri-list", QUrl::fromLocalFile(pdf).toEncoded() + "\r\n"));
  EXPECT_FALSE(previewSelected(olvu, showPanel(olvu)).isEmpty()) << "no preview of the PDF";
  closePreviewAndPanel(olvu);

  ASSERT_TRUE(copy("text/uri-list", QUrl::fromLocalFile(folder).toEncoded() + "\r\n"));
  EXPECT_FALSE(previewSelected(olvu, showPanel(olvu)).isEmpty()) << "no preview of the folder";
  closePreviewAndPanel(olvu);
  stop(olvu);
}

// Ctrl+E edits the selected text in the preview, which takes the keyboard: typed text is
// stored 2 s after the last key, and text typed just before the hot key hides everything is
// stored too.
TEST_F(OlvuFullscreenBrowserTest, EditingStoresAfterAPauseAndWhenTheHotKeyHidesAll) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  ASSERT_TRUE(copy("UTF8_STRING", "edit me"));
  const QString panel = showPanel(olvu);
  ASSERT_FALSE(panel.isEmpty());
  runTool("xdotool", {"key", "ctrl+e"});
  ASSERT_TRUE(waitFor([&] {
    const QString active = activeWindow();
    return !active.isEmpty() && active != panel && visibleWindowsOf(olvu).contains(active);
  })) << "the editing preview did not take the keyboard";
  QThread::msleep(300);
  runTool("xdotool", {"type", "--delay", "30", " more"});
  ASSERT_TRUE(waitFor([&] { return stored("edit me more"); })) << "the caret was not at the end";

  runTool("xdotool", {"type", "--delay", "30", "!"});
  QThread::msleep(300);
  runTool("xdotool", {"key", "super+shift+v"});
  EXPECT_TRUE(waitFor([&] { return visibleWindowsOf(olvu).isEmpty(); }));
  EXPECT_TRUE(waitFor([&] { return stored("edit me more!"); }));
  stop(olvu);
}

} // namespace
} // namespace olvu
