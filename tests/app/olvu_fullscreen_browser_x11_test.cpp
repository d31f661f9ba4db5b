// The full-screen browser and the item preview in the running program: Ctrl+Alt+F covers the
// pointer's screen full screen and takes the keyboard, typing does nothing, Escape closes it,
// a double click pastes; Space in the panel opens the preview above it while the panel keeps
// the keyboard.
#include "olvu_process_fixture.h"

#include "quickpaste/browser/quick_paste_fullscreen_browser_layout.h"
#include "support/paste_target_process.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QRect>
#include <QRegularExpression>
#include <QThread>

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
};

TEST_F(OlvuFullscreenBrowserTest, CoversTheScreenSwallowsTypingAndPastesOnDoubleClick) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  test::PasteTargetProcess target;
  ASSERT_TRUE(target.start(home_.file("target.json"), "paste target"));
  ASSERT_TRUE(activate(target.window));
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

  runTool("xdotool", {"key", "super+shift+v"});
  QString panel;
  ASSERT_TRUE(waitFor([&] {
    panel = visibleWindowsOf(olvu).value(0);
    return !panel.isEmpty() && panel == activeWindow();
  }));
  QThread::msleep(300);
  runTool("xdotool", {"key", "space"});
  QString preview;
  ASSERT_TRUE(waitFor([&] {
    const QStringList windows = visibleWindowsOf(olvu);
    for (const QString& w : windows)
      if (w != panel) preview = w;
    return !preview.isEmpty();
  })) << "no preview window";
  EXPECT_EQ(activeWindow(), panel) << "the panel keeps the keyboard";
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

} // namespace
} // namespace olvu
