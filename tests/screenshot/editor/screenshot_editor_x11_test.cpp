#include "platform/linux/qt_screens.h"
#include "platform/linux/x11_panel_window_system.h"
#include "platform/linux/x11_pasteboard.h"
#include "platform/linux/x11_permission_service.h"
#include "platform/linux/x11_window_list.h"
#include "platform/linux/xcb_screen_capture.h"
#include "screenshot/capture/capture_session_fixture.h"
#include "screenshot/capture/x11_capture_fixture.h"
#include "screenshot/editor/editor_fixture.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

// The editor is checked on a display at scale 2: Qt reads this before the application is
// made, which the shared test main does after the program's statics.
const bool kScaled = [] {
  qputenv("QT_SCALE_FACTOR", "2");
  return true;
}();

// The whole road on the private display: the real grabs and window list, the editor window,
// the real clipboard.
struct EditorRoad {
  // Captures and drags the region between two device-pixel points; true once the editor
  // window is active.
  bool openEditor(QPoint from, QPoint to) {
    if (!capture.present()) return false;
    pause(150);
    pointerDrag(from, to);
    return waitUntil(
        [this] { return editors.lastWindow() && editors.lastWindow()->isActiveWindow(); });
  }
  static void pointerDrag(QPoint from, QPoint to) {
    dragPointer(from, to);
    pause(80);
  }
  // A point of a widget in the display's device pixels (what xdotool takes).
  static QPoint devicePoint(QWidget& widget, QPoint local) { return widget.mapToGlobal(local) * 2; }
  void clickAt(QPoint device) {
    xdotool({"mousemove", QString::number(device.x()), QString::number(device.y())});
    pause(60);
    xdotool({"click", "1"});
    pause(80);
  }

  X11Pasteboard pasteboard;
  X11PanelWindowSystem windowSystem;
  DownloadDialogs dialogs;
  WorkerPool pool{{.name = "editor-x11-test"}};
  ScreenshotEditorWindowFactory editors{{.dialogs = &dialogs,
                                         .pool = &pool,
                                         .clock = &Clock::system(),
                                         .windowSystem = &windowSystem,
                                         .canTranslate = false}};
  X11Capture capture{&pasteboard, &editors};
};

TEST(ScreenshotEditorX11, EscClosesTheActiveEditorWithNothingSaved) {
  if (!hasDisplay()) GTEST_SKIP() << "needs the private X server";
  ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2);
  xclipIn("text/plain", "before");
  EditorRoad road;
  ASSERT_TRUE(road.openEditor({200, 200}, {800, 600}));
  QPointer<ScreenshotEditorWindow> window = road.editors.lastWindow();
  EXPECT_EQ(window->state().crop, QRectF(100, 100, 300, 200));
  xdotool({"key", "Escape"});
  ASSERT_TRUE(waitUntil([&] { return !window; }));
  EXPECT_EQ(xclipOut("text/plain"), "before");
}

TEST(ScreenshotEditorX11, ADrawnRectangleReachesTheClipboardAtFullResolution) {
  if (!hasDisplay()) GTEST_SKIP() << "needs the private X server";
  EditorRoad road;
  ASSERT_TRUE(road.openEditor({200, 200}, {800, 600}));
  QPointer<ScreenshotEditorWindow> window = road.editors.lastWindow();
  EditorToolbar& bar = window->toolbar();
  road.clickAt(EditorRoad::devicePoint(bar, bar.toolRect(EditorTool::rectangle).center()));
  ASSERT_EQ(window->state().tool, EditorTool::rectangle);
  EditorRoad::pointerDrag({300, 300}, {500, 500});
  ASSERT_TRUE(waitUntil([&] { return window->state().annotations.size() == 1; }));
  EXPECT_EQ(window->state().annotations.front().start, QPointF(150, 150));

  // Ctrl+Z removes it and Ctrl+Shift+Z brings it back.
  xdotool({"key", "ctrl+z"});
  ASSERT_TRUE(waitUntil([&] { return window->state().annotations.isEmpty(); }));
  xdotool({"key", "ctrl+shift+z"});
  ASSERT_TRUE(waitUntil([&] { return window->state().annotations.size() == 1; }));

  // The crop's right handle drags the crop wider.
  road.clickAt(EditorRoad::devicePoint(bar, bar.toolRect(EditorTool::moveSelection).center()));
  ASSERT_EQ(window->state().tool, EditorTool::moveSelection);
  EditorRoad::pointerDrag({800, 400}, {900, 400});
  ASSERT_TRUE(waitUntil([&] { return window->state().crop == QRectF(100, 100, 350, 200); }));

  xdotool({"key", "Return"});
  ASSERT_TRUE(waitUntil([&] { return !window; }));
  QImage png;
  ASSERT_TRUE(waitUntil([&] { return png.loadFromData(xclipOut("image/png"), "PNG"); },
                        std::chrono::seconds(10), std::chrono::milliseconds(200)));
  EXPECT_EQ(png.size(), QSize(700, 400));
  const QColor edge = png.pixelColor(100, 200); // the rectangle's left edge, at x 150 points
  EXPECT_GT(edge.red(), 200);
  EXPECT_LT(edge.green(), 120);
  EXPECT_LT(png.pixelColor(400, 200).red(), 100); // inside the crop, outside the rectangle
}

TEST(ScreenshotEditorX11, DownloadWritesTheFile) {
  if (!hasDisplay()) GTEST_SKIP() << "needs the private X server";
  TempDir dir;
  EditorRoad road;
  road.dialogs.answer = dir.file("shot.png");
  ASSERT_TRUE(road.openEditor({200, 200}, {600, 400}));
  QPointer<ScreenshotEditorWindow> window = road.editors.lastWindow();
  EditorToolbar& bar = window->toolbar();
  road.clickAt(
      EditorRoad::devicePoint(bar, bar.actionRect(EditorToolbarAction::download).center()));
  ASSERT_TRUE(waitUntil([&] { return !window; }));
  EXPECT_EQ(QImage(dir.file("shot.png")).size(), QSize(400, 200));
}

} // namespace
} // namespace olvu::test
