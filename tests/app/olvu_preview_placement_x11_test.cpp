// Where the window manager really puts the preview of a card in the running program: above
// the panel by the card, for a short text and for one whose preview takes the full height,
// whatever size the preview is.
#include "olvu_process_fixture.h"

#include "support/x11_clipboard_tools.h"

#include <QRect>
#include <QThread>

namespace olvu {
namespace {

using test::runTool;

class OlvuPreviewPlacementTest : public test::OlvuProcessTest {
protected:
  void SetUp() override {
    OlvuProcessTest::SetUp();
    if (!IsSkipped()) seedLaterLaunch();
  }
  // Olvu's viewable windows other than `except`, with their frames.
  static QList<std::pair<QString, QRect>> otherWindows(const QProcess& olvu,
                                                       const QString& except) {
    QList<std::pair<QString, QRect>> windows;
    const QString ids =
        runTool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(olvu.processId())});
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
      if (id != except) windows.append({id, windowGeometry(id)});
    return windows;
  }
};

TEST_F(OlvuPreviewPlacementTest, ShortAndTallPreviewsOpenAboveThePanelByTheCard) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  QString tall;
  for (int line = 0; tall.size() < 2'000'000; ++line)
    tall += QStringLiteral("line %1 of a long text that previews at full height\n").arg(line);
  const struct {
    const char* name;
    QString text;
  } rows[] = {{"short", QStringLiteral("a short text")}, {"2 MB", tall}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    test::xclipIn("UTF8_STRING", row.text.toUtf8());
    ASSERT_TRUE(waitFor([&] {
      return queryStore(QStringLiteral("clipboard-local.store"),
                        QStringLiteral("SELECT count(*) FROM ZCLIPBOARDITEM WHERE "
                                       "length(ZPLAINTEXT) = %1")
                            .arg(row.text.size())) == QLatin1String("1");
    }));
    const QRect panel = summonPanelWindow(olvu);
    ASSERT_FALSE(panel.isEmpty()) << "the panel did not show";
    const QString panelId = panelWindowOf(olvu);
    runTool("xdotool", {"key", "space"});
    std::pair<QString, QRect> preview;
    ASSERT_TRUE(waitFor([&] {
      const auto others = otherWindows(olvu, panelId);
      if (others.isEmpty()) return false;
      preview = others.first();
      return true;
    })) << "no preview";
    // Settled where the window manager left it.
    QThread::msleep(500);
    preview.second = windowGeometry(preview.first);
    const QRect frame = preview.second;
    // Its bottom edge 7 points above the panel (or the card), inside the screen, over the
    // panel's width: not wherever the window manager would have put a window of that size.
    EXPECT_LE(frame.bottom(), panel.top() - 7 + 1) << frame.x() << "," << frame.y();
    EXPECT_GE(frame.bottom(), panel.top() - 7 - 60) << frame.x() << "," << frame.y();
    EXPECT_GE(frame.top(), 0);
    EXPECT_GE(frame.left(), panel.left());
    EXPECT_LE(frame.right(), panel.right());
    // The first card is the newest: the preview stands over the left part of the panel.
    EXPECT_LT(frame.center().x(), panel.center().x()) << frame.x() << "," << frame.y();
    runTool("xdotool", {"key", "Escape"});
    runTool("xdotool", {"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return panelWindowOf(olvu).isEmpty(); }));
  }
  stop(olvu);
}

} // namespace
} // namespace olvu
