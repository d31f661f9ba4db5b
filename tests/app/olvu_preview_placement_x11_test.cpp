// Where the window manager really puts the preview of a card in the running program: above
// the panel by the card, for a short text and for one whose preview takes the full height,
// whatever size the preview is.
#include "olvu_process_fixture.h"

#include "support/paste_target_process.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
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
  // Olvu's viewable windows other than `except` and the desktop pet, with their frames.
  static QList<std::pair<QString, QRect>> otherWindows(const QProcess& olvu,
                                                       const QString& except) {
    QList<std::pair<QString, QRect>> windows;
    for (const QString& id : appWindowsOf(olvu))
      if (id != except) windows.append({id, windowGeometry(id)});
    return windows;
  }
  // Presses Space in the panel and returns the preview's frame once it settled, where the
  // window manager left it; empty when no preview came.
  static QRect previewFrame(const QProcess& olvu, const QString& panelId) {
    runTool("xdotool", {"key", "space"});
    std::pair<QString, QRect> preview;
    if (!waitFor([&] {
          const auto others = otherWindows(olvu, panelId);
          if (others.isEmpty()) return false;
          preview = others.first();
          return true;
        }))
      return {};
    QThread::msleep(500);
    return windowGeometry(preview.first);
  }
  // Its bottom edge 7 points above the panel (or the card), inside the screen, over the
  // panel's width: not wherever the window manager would have put a window of that size.
  static void expectAboveThePanel(const QRect& frame, const QRect& panel) {
    EXPECT_LE(frame.bottom(), panel.top() - 7 + 1) << frame.x() << "," << frame.y();
    EXPECT_GE(frame.bottom(), panel.top() - 7 - 60) << frame.x() << "," << frame.y();
    EXPECT_GE(frame.top(), 0);
    EXPECT_GE(frame.left(), panel.left()) << frame.x() << "," << frame.y();
    EXPECT_LE(frame.right(), panel.right()) << frame.x() << "," << frame.y();
  }
  bool copyAndWaitUntilStored(const QString& text) const {
    test::xclipIn("UTF8_STRING", text.toUtf8());
    return waitFor([&] {
      return queryStore(QStringLiteral("clipboard-local.store"),
                        QStringLiteral("SELECT count(*) FROM ZCLIPBOARDITEM WHERE "
                                       "length(ZPLAINTEXT) = %1")
                            .arg(text.size())) == QLatin1String("1");
    });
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
    ASSERT_TRUE(copyAndWaitUntilStored(row.text));
    const QRect panel = summonPanelWindow(olvu);
    ASSERT_FALSE(panel.isEmpty()) << "the panel did not show: " << describeWindows(olvu);
    const QRect frame = previewFrame(olvu, panelWindowOf(olvu));
    ASSERT_FALSE(frame.isEmpty()) << "no preview: " << describeWindows(olvu);
    SCOPED_TRACE(describeWindows(olvu));
    expectAboveThePanel(frame, panel);
    // The first card is the newest: the preview stands over the left part of the panel.
    EXPECT_LT(frame.center().x(), panel.center().x()) << frame.x() << "," << frame.y();
    runTool("xdotool", {"key", "Escape"});
    runTool("xdotool", {"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return panelWindowOf(olvu).isEmpty(); }));
  }
  stop(olvu);
}

// The invitation to start at login covers the cards 2 s after the panel opens and holds the
// keyboard: once Escape dismissed it, a preview still opens above the panel, not where the
// cards were before the panel took its place.
TEST_F(OlvuPreviewPlacementTest, PreviewUnderTheLaunchAtLoginInvitationStaysAboveThePanel) {
  seedLaterLaunchBeforeTheInvitation();
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  ASSERT_TRUE(copyAndWaitUntilStored(QStringLiteral("a short text")));
  const QRect panel = summonPanelWindow(olvu);
  ASSERT_FALSE(panel.isEmpty()) << "the panel did not show: " << describeWindows(olvu);
  const QString panelId = panelWindowOf(olvu);
  ASSERT_TRUE(waitFor([&] { return launchAtLoginInvitationCount() == 1; })) << "no invitation";
  QThread::msleep(300);
  runTool("xdotool", {"key", "Escape"});
  QThread::msleep(300);
  const QRect frame = previewFrame(olvu, panelId);
  ASSERT_FALSE(frame.isEmpty()) << "no preview: " << describeWindows(olvu);
  SCOPED_TRACE(describeWindows(olvu));
  expectAboveThePanel(frame, panel);
  stop(olvu);
}

// A picture with words in it: black on white, large enough for a quick recognition.
QByteArray wordsPng() {
  QImage image(900, 240, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QFont font = painter.font();
  font.setPixelSize(64);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("HARBOUR INVOICE 2027"));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The pointer moved to `to` as a mouse moves, in steps from where it is, and clicked there.
void glideAndClick(const QPoint& to) {
  const QStringList at = runTool("xdotool", {"getmouselocation", "--shell"}).split(u'\n');
  QPoint from;
  for (const QString& line : at) {
    if (line.startsWith(QLatin1String("X="))) from.setX(line.mid(2).toInt());
    if (line.startsWith(QLatin1String("Y="))) from.setY(line.mid(2).toInt());
  }
  constexpr int kSteps = 12;
  for (int step = 1; step <= kSteps; ++step) {
    const QPoint p = from + (to - from) * step / kSteps;
    runTool("xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y())});
    QThread::msleep(15);
  }
  QThread::msleep(150);
  runTool("xdotool", {"click", "1"});
}

// Ctrl+O on a picture's card opens its recognised text just above the panel, over the panel's
// width; Escape, and a click on its close button, close that window alone, and the panel has
// the keyboard again (nothing typed next reaches the window behind).
TEST_F(OlvuPreviewPlacementTest, RecognisedTextOpensAboveThePanelAndClosesAloneToThePanel) {
  QProcess olvu;
  test::PasteTargetProcess target;
  ASSERT_TRUE(startBehindTarget(olvu, target));
  test::xclipIn("image/png", wordsPng());
  ASSERT_TRUE(test::waitUntil(
      [&] {
        return queryStore(QStringLiteral("clipboard-local.store"),
                          QStringLiteral("SELECT count(*) FROM ZCLIPBOARDITEM WHERE "
                                         "ZCONTENTTYPERAW = 'image' AND length(ZOCRTEXT) > 0")) ==
               QLatin1String("1");
      },
      // The recognition's passes beside busy loops take minutes in this build.
      std::chrono::seconds(240), std::chrono::milliseconds(250)))
      << "no text recognised";
  const QRect panel = summonPanelWindow(olvu);
  ASSERT_FALSE(panel.isEmpty()) << "the panel did not show: " << describeWindows(olvu);
  const QString panelId = panelWindowOf(olvu);

  for (const bool closeButton : {false, true}) {
    SCOPED_TRACE(closeButton ? "its close button" : "Escape");
    runTool("xdotool", {"key", "ctrl+o"});
    QString ocrId;
    ASSERT_TRUE(waitFor([&] {
      const auto others = otherWindows(olvu, panelId);
      if (others.isEmpty()) return false;
      ocrId = others.first().first;
      return activeWindow() == ocrId;
    })) << "no recognised text with the keyboard";
    QThread::msleep(500);
    const QRect frame = windowGeometry(ocrId);
    SCOPED_TRACE(describeWindows(olvu));
    EXPECT_LE(frame.bottom(), panel.top()) << frame.x() << "," << frame.y();
    EXPECT_GE(frame.bottom(), panel.top() - 60) << frame.x() << "," << frame.y();
    EXPECT_GE(frame.left(), panel.left()) << frame.x() << "," << frame.y();
    EXPECT_LE(frame.right(), panel.right()) << frame.x() << "," << frame.y();

    const qsizetype keysBefore = target.report().value("keys").toArray().size();
    if (closeButton)
      glideAndClick(frame.topLeft() + QPoint(16 + 12, 15)); // the header's first button
    else
      runTool("xdotool", {"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return otherWindows(olvu, panelId).isEmpty(); }));
    EXPECT_TRUE(waitFor([&] { return activeWindow() == panelId; }))
        << "the keyboard went to " << activeWindow().toStdString();
    EXPECT_EQ(panelWindowOf(olvu), panelId) << "the panel went too";
    runTool("xdotool", {"type", "--delay", "30", "zq"});
    QThread::msleep(500);
    EXPECT_EQ(target.report().value("keys").toArray().size(), keysBefore);
    // What was typed went to the panel's search: taken back, the picture's card shows again.
    runTool("xdotool", {"key", "--delay", "60", "BackSpace", "BackSpace"});
    QThread::msleep(800);
  }
  stop(olvu);
}

} // namespace
} // namespace olvu
