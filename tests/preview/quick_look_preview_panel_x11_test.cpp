/*
 * Runs the preview path from clipboard item to closed window on a real X display. For each item
 * the materializer supplies a file URL, the controller shows it in the panel, and the panel's view
 * loads the content, whose kind and size are compared with what the item should give. A key press
 * then closes the window. Loading and window changes are awaited in real time, whereas the close
 * tail runs on a manual clock and passes only when the test advances it.
 */
#include "preview/quick_look_preview_panel.h"

#include "capture/raster_image_encoding.h"
#include "foundation/manual_clock.h"
#include "model/clipboard_item.h"
#include "preview/file_preview_view.h"
#include "preview/preview_items_fixture.h"
#include "preview/quick_look_preview_materializer.h"
#include "preview/system_quick_look_controller.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

// False when the program cannot be started, takes longer than ten seconds or exits with a code
// other than 0.
bool run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(10'000) && process.exitCode() == 0;
}

// The painter is declared after the writer and so ends first; both are gone when the function
// returns, which leaves a finished PDF at the returned path.
QString writePdf(const QString& path) {
  QPdfWriter writer(path);
  QPainter painter(&writer);
  QFont font = painter.font();
  font.setPointSize(40);
  painter.setFont(font);
  painter.drawText(QRect(0, 0, writer.width(), writer.height() / 3), Qt::AlignCenter,
                   QStringLiteral("First page"));
  return path;
}

TEST(QuickLookPreviewPanelX11Test, ItemsOpenThroughTheControllerAndSpaceOrEscapeCloseThem) {
  if (!test::hasDisplay()) GTEST_SKIP() << "needs the private X server";
  test::TempDir temp;
  ManualClock clock;
  QuickLookPreviewMaterializer materializer(temp.file(QStringLiteral("olvu-quicklook-preview")),
                                            clock);
  QuickLookPreviewPanel panel;
  SystemQuickLookController controller(&panel, clock);

  ClipboardItem text = test::previewItem(ClipboardContentType::Text, 1);
  text.plainText = QStringLiteral("The quick brown fox\njumps over the lazy dog.");
  QImage picture(640, 400, QImage::Format_RGB32);
  picture.fill(QColor(40, 110, 200));
  {
    QPainter painter(&picture);
    painter.fillRect(QRect(80, 80, 200, 200), Qt::yellow);
  }
  ClipboardItem image = test::previewItem(ClipboardContentType::Image, 2);
  image.content = RasterImageEncoding::heicData(picture, 0.9).value_or(QByteArray());
  ASSERT_FALSE(image.content.isEmpty());
  const ClipboardItem pdf =
      test::previewFileItem(writePdf(temp.file(QStringLiteral("report.pdf"))), 3);
  const QString folderPath = temp.file(QStringLiteral("Projects"));
  ASSERT_TRUE(QDir().mkpath(folderPath));
  const ClipboardItem folder = test::previewFileItem(folderPath, 4);

  // The item is held by reference, not copied, so that comparing its address with that of folder
  // below tells the folder case from the others.
  struct Case {
    const char* what;
    const ClipboardItem& item;
    FilePreviewContent::Kind kind;
    Qt::Key closeKey;
  };
  const QString screenshots = qEnvironmentVariable("OLVU_PREVIEW_SCREENSHOT_DIR");
  // The pointer picks the screen the panel comes up on.
  ASSERT_TRUE(run(QStringLiteral("xdotool"), {"mousemove", "1500", "300"}));
  for (const Case& c : {Case{"folder", folder, FilePreviewContent::Kind::Details, Qt::Key_Escape},
                        Case{"text", text, FilePreviewContent::Kind::Text, Qt::Key_Space},
                        Case{"heic", image, FilePreviewContent::Kind::Image, Qt::Key_Escape},
                        Case{"pdf", pdf, FilePreviewContent::Kind::Image, Qt::Key_Space}}) {
    SCOPED_TRACE(c.what);
    std::optional<QUrl> url;
    // An answer known at once arrives as the return value and a later one through the callback;
    // both end up in url, so one wait covers them.
    url = materializer.previewURL(c.item, [&url](const std::optional<QUrl>& u) { url = u; });
    ASSERT_TRUE(test::waitUntil([&] { return url.has_value(); }));

    int closed = 0;
    controller.showPreview(*url, c.item.id);
    controller.onDidClose = [&closed] { ++closed; };
    QWidget* window = panel.window();
    ASSERT_TRUE(test::waitUntil([&] { return panel.view()->content().has_value(); }));
    ASSERT_TRUE(test::waitUntil([&] { return window->isVisible(); }));
    EXPECT_TRUE(controller.isVisible());
    EXPECT_EQ(panel.view()->content()->kind, c.kind);
    // Only the HEIC item is checked for 640 by 400. The PDF is also shown as an image, but its
    // item is of type File and its page size is not fixed here.
    if (c.item.contentType() == ClipboardContentType::Image) {
      EXPECT_EQ(panel.view()->content()->image.size(), QSize(640, 400));
    }
    EXPECT_EQ(panel.view()->content()->isFolder, &c.item == &folder);
    QScreen* pointerScreen = QGuiApplication::screenAt(QCursor::pos());
    ASSERT_NE(pointerScreen, nullptr);
    // The centre is tested rather than the whole frame, so the window's exact position on the
    // pointer's screen is left open.
    EXPECT_TRUE(pointerScreen->geometry().contains(window->frameGeometry().center()));
    if (!screenshots.isEmpty()) {
      test::waitUntil([] { return false; }, 300ms); // let the window paint
      run(QStringLiteral("import"),
          {"-window", "root", screenshots + "/preview-" + c.what + ".png"});
    }

    // Keys go to the panel as the window system delivers them to its focus window.
    QTest::keyClick(window, c.closeKey);
    ASSERT_TRUE(test::waitUntil([&] { return !window->isVisible(); }));
    EXPECT_FALSE(controller.isVisible());
    EXPECT_EQ(controller.numberOfPreviewItems(), 0);
    // The window is already hidden, but the close callback waits for the tail on the manual clock.
    // The 50 ms pause afterwards processes pending events, so a second call would show up as a
    // count of 2.
    clock.advance(SystemQuickLookController::kCloseTail);
    test::waitUntil([] { return false; }, 50ms);
    EXPECT_EQ(closed, 1);
  }
}

} // namespace
} // namespace olvu
