// Dragging a card out of the browser's grid onto a window that takes drops: a text card
// drops its text, an image card PNG bytes of the picture, a file card its file's URI, and the
// drag ends once.
#include "quickpaste/browser/quick_paste_card_drag_payload.h"
#include "quickpaste/browser/quick_paste_fullscreen_browser_grid.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QBuffer>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

// A plain window that keeps what is dropped on it.
class DropTarget final : public QWidget {
public:
  DropTarget() { setAcceptDrops(true); }
  QStringList formats;
  QByteArray png;
  QList<QUrl> urls;
  QString text;
  int drops = 0;

protected:
  // Qt delivers a drop only to a widget that accepted the drag, so both the enter and the move
  // events are accepted here.
  void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
  void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
  void dropEvent(QDropEvent* event) override {
    // Everything is fetched inside the event, because the mime data belongs to the drag and may be
    // gone once it ends.
    const QMimeData* mime = event->mimeData();
    formats = mime->formats();
    png = mime->data(QStringLiteral("image/png"));
    urls = mime->urls();
    text = mime->text();
    ++drops;
    event->acceptProposedAction();
  }
};

QByteArray pngOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // QBuffer must be open for writing before the image is saved, or nothing would reach the byte
  // array.
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

TEST(CardDragOutX11, EachKindDropsItsContentAndEndsOnce) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
  test::TempDir dir;
  const QString file = dir.write("notes.txt", "file body");
  // RGB32 has no alpha. The dropped picture is converted to the same format before the two are
  // compared.
  QImage picture(24, 16, QImage::Format_RGB32);
  picture.fill(QColor(200, 40, 40));

  struct Case {
    ClipboardContentType type;
    QuickPasteCardDragContent content;
  };
  const QList<Case> cases = {
      {ClipboardContentType::Text, {ClipboardContentType::Text, QStringLiteral("dragged text")}},
      {ClipboardContentType::Image,
       {ClipboardContentType::Image, QString(), std::nullopt, pngOf(picture)}},
      {ClipboardContentType::File, {ClipboardContentType::File, QStringLiteral("notes.txt"), file}},
  };
  for (const Case& c : cases) {
    QuickPasteItemSnapshot card;
    card.id = QUuid::createUuid();
    card.contentType = c.type;
    QuickPasteFullscreenBrowserGridHost host;
    host.dragData = [&](const QuickPasteItemSnapshot&) {
      return QuickPasteCardDragPayload::mimeData(c.content);
    };
    QuickPasteFullscreenBrowserGrid grid(nullptr, host);
    int started = 0, ended = 0;
    grid.onCardDragStarted = [&] { ++started; };
    grid.onCardDragEnded = [&] { ++ended; };
    // Without a frame there is no title bar between the two windows, so the pointer passes
    // straight from the grid to the target above it.
    grid.setWindowFlag(Qt::FramelessWindowHint);
    grid.setGeometry(300, 300, 480, 300);
    grid.setSnapshots({card}, false);
    grid.show();
    DropTarget target;
    target.setWindowFlag(Qt::FramelessWindowHint);
    target.setGeometry(300, 200, 480, 90); // ends 10 px above the grid
    target.show();
    ASSERT_TRUE(test::waitUntil([&] { return grid.isVisible() && target.isVisible(); }));
    // isVisible() is Qt's own state and can run ahead of the X server, so the windows get time to
    // appear before the pointer is aimed at them.
    QThread::msleep(300);
    // If the card's top lies at the grid's top edge, y 300, the press is at 304, the first move at
    // 296 and the last at 284, inside the target that ends at 290.
    const QPoint press = grid.mapToGlobal(grid.cellRect(0).topLeft().toPoint() + QPoint(100, 4));
    // Press near the card's top, move 20 px up (over the target) in steps, release.
    QProcess::startDetached(
        "sh", {"-c", QStringLiteral("xdotool mousemove %1 %2 mousedown 1 sleep 0.2 "
                                    "mousemove %1 %3 sleep 0.2 mousemove %1 %4 sleep 0.4 "
                                    "mousemove %1 %4 sleep 0.2 mouseup 1")
                         .arg(press.x())
                         .arg(press.y())
                         .arg(press.y() - 8)
                         .arg(press.y() - 20)});
    // The script's own pauses add up to 1 s, so 15 s leaves room for a slow display.
    ASSERT_TRUE(test::waitUntil([&] { return ended > 0; }, 15s)) << int(c.type);
    // The condition never holds, so this waits the full 200 ms and a second end or drop would
    // still be counted.
    test::waitUntil([&] { return false; }, 200ms);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(target.drops, 1) << int(c.type);
    switch (c.type) {
    case ClipboardContentType::Text:
      EXPECT_EQ(target.text, "dragged text");
      break;
    case ClipboardContentType::Image:
      // The encoded bytes need not match, so the decoded pixels are compared; decoding may pick
      // another pixel format, hence the conversion.
      EXPECT_EQ(QImage::fromData(target.png).convertToFormat(QImage::Format_RGB32), picture);
      EXPECT_TRUE(target.text.isEmpty()) << "an image never drops as text";
      break;
    default:
      EXPECT_EQ(target.urls, QList<QUrl>{QUrl::fromLocalFile(file)});
      // GNOME's file manager uses this format for copied files, so it is offered beside the plain
      // URI.
      EXPECT_TRUE(target.formats.contains("x-special/gnome-copied-files"));
      break;
    }
  }
}

} // namespace
} // namespace olvu
