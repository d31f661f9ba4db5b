// The full-screen browser and the item preview in the running program: Ctrl+Alt+F covers the
// pointer's screen full screen and takes the keyboard, typing does nothing, Escape closes it,
// a double click pastes; Space in the panel opens the preview of the newest copy above it
// while the panel keeps the keyboard: a text, a link (its page asked for once, without the
// cookie it set, and its title shown; a redirect to another host offers the browser; a
// sign-in address never asked for; a gone server gives the fallback), a PDF scrolled to its
// second page, a folder listing its folders first and a picture zoomed in; Ctrl+E edits a
// text in it.
#include "olvu_process_fixture.h"

#include "quickpaste/browser/quick_paste_fullscreen_browser_layout.h"
#include "quickpaste/preview/loopback_page_server_fixture.h"
#include "support/pages_pdf.h"
#include "support/paste_target_process.h"
#include "support/solid_image.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QRect>
#include <QScreen>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace olvu {
namespace {

using test::runTool;
using namespace std::chrono_literals;

class OlvuFullscreenBrowserTest : public test::OlvuProcessTest {
protected:
  void SetUp() override {
    OlvuProcessTest::SetUp();
    if (!IsSkipped()) seedLaterLaunch();
  }

  bool stored(const QString& text) const { return storedTexts().contains(text); }

  static QStringList visibleWindowsOf(const QProcess& process) { return appWindowsOf(process); }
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
  // keeps the keyboard. The window is named for what it shows: `title`, when given, tells it
  // is the selected card's preview and not an earlier one's.
  static QString previewSelected(const QProcess& olvu, const QString& panel, const QString& title) {
    runTool("xdotool", {"key", "space"});
    QString preview;
    waitFor([&] {
      for (const QString& w : visibleWindowsOf(olvu))
        if (w != panel) preview = w;
      return !preview.isEmpty();
    });
    EXPECT_EQ(activeWindow(), panel) << "the panel keeps the keyboard";
    if (!preview.isEmpty() && !title.isEmpty()) {
      EXPECT_EQ(runTool("xdotool", {"getwindowname", preview}), title) << "another item shows";
    }
    return preview;
  }
  // The newest copy's preview, on a panel summoned for it.
  static QString previewNewest(const QProcess& olvu, const QString& title) {
    const QString panel = showPanel(olvu);
    return panel.isEmpty() ? QString() : previewSelected(olvu, panel, title);
  }
  // The window's pixels as the screen shows them, read over this test's own connection to
  // the display.
  static QImage pixelsOf(const QString& window) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return screen->grabWindow(WId(window.toULongLong()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  // The pixels of `image` within `tolerance` of `colour`, from column 0 up to `width` (all
  // when 0).
  static QList<QPoint> pixelsNear(const QImage& image, QColor colour, int width = 0,
                                  int tolerance = 40) {
    QList<QPoint> found;
    const int columns = width > 0 ? std::min(width, image.width()) : image.width();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < columns; ++x) {
        const QColor c = image.pixelColor(x, y);
        if (std::abs(c.red() - colour.red()) < tolerance &&
            std::abs(c.green() - colour.green()) < tolerance &&
            std::abs(c.blue() - colour.blue()) < tolerance)
          found << QPoint(x, y);
      }
    return found;
  }
  // The pointer over the middle of `window`.
  static void pointAtMiddleOf(const QString& window) {
    const QRect frame = windowGeometry(window);
    runTool("xdotool", {"mousemove", "--sync", QString::number(frame.center().x()),
                        QString::number(frame.center().y())});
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
  // The active window among Olvu's: the follow dot of the last copy may still be up beside it.
  ASSERT_TRUE(waitFor([&] {
    browser = activeWindow();
    return !browser.isEmpty() && visibleWindowsOf(olvu).contains(browser);
  })) << "the browser did not take the keyboard: active "
      << activeWindow().toStdString() << ", Olvu's "
      << visibleWindowsOf(olvu).join(u',').toStdString();
  const QString screen = runTool("xdpyinfo", {}).section("dimensions:", 1).section("pixels", 0, 0);
  const QStringList size = screen.trimmed().split(u'x');
  ASSERT_EQ(size.size(), 2);
  EXPECT_TRUE(waitFor([&] {
    return windowGeometry(browser) == QRect(0, 0, size[0].toInt(), size[1].toInt());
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

// The panel key pressed while the browser is open brings the panel up in its place, with the
// keyboard: the browser goes, what is typed searches and Return pastes the match; in a second
// round Escape closes the panel and leaves no window of Olvu's up.
TEST_F(OlvuFullscreenBrowserTest, ThePanelKeyOverTheBrowserBringsThePanelWithTheKeyboard) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  test::PasteTargetProcess target;
  ASSERT_TRUE(startTargetInFront(target));
  for (const QString text : {"apple copy", "banana copy"}) {
    test::xclipIn("UTF8_STRING", text.toUtf8());
    ASSERT_TRUE(waitFor([&] { return stored(text); }));
  }
  for (const bool typeAndPaste : {true, false}) {
    SCOPED_TRACE(typeAndPaste ? "typing, then Return" : "Escape");
    runTool("xdotool", {"windowactivate", "--sync", QString::number(target.window)});
    runTool("xdotool", {"key", "ctrl+alt+f"});
    QString browser;
    ASSERT_TRUE(waitFor([&] {
      browser = activeWindow();
      return !browser.isEmpty() && visibleWindowsOf(olvu).contains(browser);
    })) << "the browser did not take the keyboard";
    QThread::msleep(300);
    runTool("xdotool", {"key", "super+shift+v"});
    EXPECT_TRUE(waitFor([&] {
      const QString panel = panelWindowOf(olvu);
      return !panel.isEmpty() && panel == activeWindow() &&
             !visibleWindowsOf(olvu).contains(browser);
    })) << "active "
        << activeWindow().toStdString() << ", " << describeWindows(olvu);
    QThread::msleep(300);
    if (typeAndPaste) {
      runTool("xdotool", {"type", "--delay", "60", "apple"});
      QThread::msleep(600); // the search answers
      runTool("xdotool", {"key", "Return"});
      ASSERT_TRUE(waitFor([&] { return target.pastes() > 0; })) << "typing reached nothing";
      EXPECT_EQ(target.report().value("text").toString(), "apple copy");
    } else {
      runTool("xdotool", {"key", "Escape"});
    }
    EXPECT_TRUE(waitFor([&] {
      return panelWindowOf(olvu).isEmpty() && !visibleWindowsOf(olvu).contains(browser);
    })) << describeWindows(olvu);
    QThread::msleep(450); // a summons right after a hide is ignored
  }
  stop(olvu);
}

TEST_F(OlvuFullscreenBrowserTest, SpaceOpensThePreviewAboveThePanelWhichKeepsTheKeyboard) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  test::xclipIn("UTF8_STRING", QByteArray("a text to preview"));
  ASSERT_TRUE(waitFor([&] { return stored("a text to preview"); }));

  const QString panel = showPanel(olvu);
  ASSERT_FALSE(panel.isEmpty());
  const QString preview = previewSelected(olvu, panel, "a text to preview");
  ASSERT_FALSE(preview.isEmpty()) << "no preview window";
  // Either window can be mapped a moment before it reaches its final place: wait for both.
  QRect p, v;
  waitFor([&] {
    p = windowGeometry(panel);
    v = windowGeometry(preview);
    return v.bottom() + 1 + 7 == p.top();
  });
  EXPECT_EQ(v.bottom() + 1 + 7, p.top()) << "7 px above the panel's top edge";

  runTool("xdotool", {"key", "Escape"});
  EXPECT_TRUE(waitFor([&] { return !visibleWindowsOf(olvu).contains(preview); }));
  stop(olvu);
}

// The link card is told apart by its pixels too: the page's title is a row of full blocks
// (solid in the text's colour, light or dark), the browser button is #3F70F9 and the
// fallback's warning symbol orange.
TEST_F(OlvuFullscreenBrowserTest, ALinksPageIsAskedForOnceASignInAddressNeverAGoneServerFallsBack) {
  const QColor button(63, 112, 249), warning(255, 157, 25);
  const QString blocks(24, QChar(0x2588));
  // Full blocks in the card's text colour, on the light or the dark surface.
  const auto titlePixels = [&](const QImage& image) {
    return std::max(pixelsNear(image, QColor(58, 60, 61), 0, 25).size(),
                    pixelsNear(image, QColor(226, 227, 227), 0, 25).size());
  };
  test::LoopbackPageServer server;
  server.answerEveryPath(test::LoopbackPageServer::page("<html><head><title>" + blocks.toUtf8() +
                                                        "</title></head><body>hi</body></html>"));
  const QByteArray elsewhere =
      "http://localhost:" + QByteArray::number(server.url("/").port()) + "/landed";
  server.answer("/hop",
                "HTTP/1.1 302 Found\r\nLocation: " + elsewhere + "\r\nContent-Length: 0\r\n\r\n");
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));

  const QString page = server.url("/page").toString();
  ASSERT_TRUE(copy("UTF8_STRING", page.toUtf8()));
  QString preview = previewNewest(olvu, page);
  ASSERT_FALSE(preview.isEmpty()) << "no preview of the link";
  ASSERT_TRUE(waitFor([&] { return !server.requestsFor("/page").isEmpty(); }))
      << "the page was not fetched";
  EXPECT_TRUE(waitFor([&] { return titlePixels(pixelsOf(preview)) > 1500; }))
      << "the page's title did not show";
  EXPECT_LT(pixelsNear(pixelsOf(preview), button).size(), 100) << "a button for a plain page";
  // Time for a second request, should one come.
  test::waitUntil([] { return false; }, std::chrono::milliseconds(800));
  ASSERT_EQ(server.requestsFor("/page").size(), 1);
  EXPECT_FALSE(server.requestsFor("/page").first().toLower().contains("\r\ncookie:"));
  closePreviewAndPanel(olvu);

  const QString hop = server.url("/hop").toString();
  ASSERT_TRUE(copy("UTF8_STRING", hop.toUtf8()));
  preview = previewNewest(olvu, hop);
  ASSERT_FALSE(preview.isEmpty()) << "no preview of the redirecting link";
  EXPECT_TRUE(waitFor([&] { return pixelsNear(pixelsOf(preview), button).size() > 300; }))
      << "a redirect to another host offers no browser";
  closePreviewAndPanel(olvu);

  const QString signIn = server.url("/login?next=%2F").toString();
  ASSERT_TRUE(copy("UTF8_STRING", signIn.toUtf8()));
  ASSERT_FALSE(previewNewest(olvu, signIn).isEmpty()) << "no preview of the sign-in link";
  test::waitUntil([] { return false; }, std::chrono::milliseconds(1500));
  EXPECT_TRUE(server.requestsFor("/login").isEmpty()) << "a sign-in address was fetched";
  closePreviewAndPanel(olvu);

  const QString gone = server.url("/gone").toString();
  server.close();
  ASSERT_TRUE(copy("UTF8_STRING", gone.toUtf8()));
  preview = previewNewest(olvu, gone);
  ASSERT_FALSE(preview.isEmpty()) << "no preview of the link to a gone server";
  EXPECT_TRUE(waitFor([&] {
    const QImage now = pixelsOf(preview);
    return pixelsNear(now, warning).size() > 10 && pixelsNear(now, button).size() > 300;
  })) << "no fallback for a gone server";
  closePreviewAndPanel(olvu);
  stop(olvu);
}

// Each preview is told apart by its pixels: the PDF's second page is all blue, the folder's
// symbols are amber and a picture file's blue, the copied picture has a red square.
TEST_F(OlvuFullscreenBrowserTest, APdfScrollsToPageTwoAFolderListsFoldersFirstAPictureZooms) {
  const QColor secondPage(0, 0, 255), folderSymbol(204, 145, 18), pictureSymbol(38, 133, 237),
      square(255, 0, 0);
  const QString pdf = home_.file("work/two-pages.pdf");
  ASSERT_TRUE(QDir().mkpath(home_.file("work")));
  test::writePagesPdf(pdf, 2, QPageSize(QPageSize::A5), {Qt::white, secondPage});
  // By name the picture comes first; folders first, it comes last.
  const QString folder = home_.file("work/project");
  for (const char* sub : {"src", "docs"})
    ASSERT_TRUE(QDir().mkpath(folder + "/" + sub));
  home_.write("work/project/a-picture.png", test::solidPngBytes(8, 8));
  QImage picture = test::solidImage(400, 300, Qt::white);
  QPainter(&picture).fillRect(QRect(170, 120, 60, 60), square);
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.convertToFormat(QImage::Format_RGB32).save(&buffer, "PNG");
  }

  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));

  ASSERT_TRUE(copy("text/uri-list", QUrl::fromLocalFile(pdf).toEncoded() + "\r\n"));
  QString preview = previewNewest(olvu, "two-pages.pdf");
  ASSERT_FALSE(preview.isEmpty()) << "no preview of the PDF";
  test::waitUntil([] { return false; }, std::chrono::milliseconds(1500)); // its first page
  EXPECT_LT(pixelsNear(pixelsOf(preview), secondPage).size(), 100) << "page two from the start";
  pointAtMiddleOf(preview);
  runTool("xdotool", {"click", "--repeat", "40", "--delay", "20", "5"});
  EXPECT_TRUE(waitFor([&] {
    const QImage now = pixelsOf(preview);
    return pixelsNear(now, secondPage).size() > now.width() * now.height() / 3;
  })) << "the wheel did not bring page two into view";
  closePreviewAndPanel(olvu);

  ASSERT_TRUE(copy("text/uri-list", QUrl::fromLocalFile(folder).toEncoded() + "\r\n"));
  preview = previewNewest(olvu, "project");
  ASSERT_FALSE(preview.isEmpty()) << "no preview of the folder";
  QList<QPoint> folders, pictures;
  EXPECT_TRUE(waitFor([&] {
    const QImage now = pixelsOf(preview);
    folders = pixelsNear(now, folderSymbol, 120);
    pictures = pixelsNear(now, pictureSymbol, 120);
    return !folders.isEmpty() && !pictures.isEmpty();
  })) << "the listing did not show";
  const auto lowest = std::ranges::max(folders, {}, &QPoint::y);
  const auto highest = std::ranges::min(pictures, {}, &QPoint::y);
  EXPECT_LT(lowest.y(), highest.y()) << "the picture file is listed before a folder";
  closePreviewAndPanel(olvu);

  ASSERT_TRUE(copy("image/png", png));
  preview = previewNewest(olvu, {}); // told by its red square
  ASSERT_FALSE(preview.isEmpty()) << "no preview of the picture";
  qsizetype before = 0;
  ASSERT_TRUE(waitFor([&] { return (before = pixelsNear(pixelsOf(preview), square).size()) > 0; }))
      << "the picture did not show";
  pointAtMiddleOf(preview);
  runTool("xdotool",
          {"keydown", "ctrl", "click", "--repeat", "3", "--delay", "80", "4", "keyup", "ctrl"});
  EXPECT_TRUE(waitFor([&] { return pixelsNear(pixelsOf(preview), square).size() > 2 * before; }))
      << "Ctrl and the wheel did not zoom in";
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
