#pragma once

#include "platform/linux/qt_screens.h"
#include "platform/linux/x11_display_sync.h"
#include "platform/linux/x11_permission_service.h"
#include "platform/linux/x11_window_list.h"
#include "platform/linux/xcb_screen_capture.h"
#include "screenshot/capture/capture_session_fixture.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QPainter>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

namespace olvu::test {

// A borderless window of one colour, placed exactly where asked.
class SolidWindow : public QWidget {
public:
  SolidWindow(QRect geometry, QColor color)
      : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint), color_(color) {
    setGeometry(geometry);
    show();
  }
  void setColor(QColor color) {
    color_ = color;
    update();
  }
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

private:
  QColor color_;
};

// A region capture over the real X11 grabs, window list and permission. The clipboard and
// the editors are fakes unless others are given.
struct X11Capture {
  explicit X11Capture(Pasteboard* clipboard = nullptr,
                      ScreenshotEditorFactory* editorFactory = nullptr) {
    capture = std::make_unique<CaptureManager>(
        CaptureManager::Services{.capture = &grabs,
                                 .permission = &permission,
                                 .windows = &windows,
                                 .displays = [this] { return captureDisplays(screens); },
                                 .clock = &Clock::system(),
                                 .pool = &pool});
    manager = std::make_unique<ScreenshotManager>(ScreenshotManager::Services{
        .capture = capture.get(),
        .diagnostics = &diagnostics,
        .clock = &Clock::system(),
        .editors = editorFactory ? editorFactory : &editors,
        .dialogs = &dialogs,
        .pasteboard = clipboard ? clipboard : &pasteboard,
        .pool = &pool,
        .pointer = [] { return QPointF(QCursor::pos()); },
        .screenForDisplay = [](const DisplayInfo& d) { return QtScreens::screenFor(d.id); },
        .isCompositing = [] { return false; },
        .activateApplication = {},
        .openScreenRecordingGuide = {},
        .makeHeartbeat = {},
        .frontmostApplication = {},
        .ownProcessId = QCoreApplication::applicationPid(),
        .ownBundleId = "com.brinmoor.olvu",
        .waitForDisplay = waitForQtX11Server});
  }
  ~X11Capture() {
    manager.reset();
    pool.waitForIdle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  X11Capture(const X11Capture&) = delete;
  X11Capture& operator=(const X11Capture&) = delete;

  // Starts a capture and waits until its overlay is on screen (false if it never came up).
  bool present() {
    manager->startCapture();
    return waitUntil([this] {
             return manager->activeSelectionOverlayPresentedAt().has_value() ||
                    !manager->isCapturing();
           }) &&
           manager->overlayController() != nullptr;
  }

  XcbScreenCapture grabs;
  X11WindowList windows;
  X11PermissionService permission;
  QtScreens screens;
  FakePasteboard pasteboard;
  RecordingCaptureDiagnostics diagnostics;
  RecordingEditorFactory editors;
  RecordingDialogs dialogs;
  WorkerPool pool{{.name = "capture-x11-test"}};
  std::unique_ptr<CaptureManager> capture;
  std::unique_ptr<ScreenshotManager> manager;
};

inline void xdotool(const QStringList& args) {
  runTool("xdotool", args);
}

// Lets the event loop run for a while, so the X server and the window manager catch up.
inline void pause(int ms) {
  waitUntil([] { return false; }, std::chrono::milliseconds(ms));
}

// An xterm of another process, placed by the window manager ("60x15+x+y"), killed at the end.
struct Xterm {
  Xterm(const QString& geometry, const QString& title, const QString& background = {}) {
    QStringList args{"-geometry", geometry, "-title", title};
    if (!background.isEmpty()) args << "-bg" << background;
    process.start("xterm", args);
  }
  ~Xterm() {
    process.kill();
    process.waitForFinished(3000);
  }
  Xterm(const Xterm&) = delete;
  Xterm& operator=(const Xterm&) = delete;

  // Its entry once it is mapped (none if it never shows).
  static std::optional<WindowListEntry> find(X11WindowList& list) {
    std::optional<WindowListEntry> found;
    waitUntil([&] {
      for (const WindowListEntry& w : list.windowsFrontToBack())
        if (w.ownerName == "XTerm" && !w.isHidden) found = w;
      return found.has_value();
    });
    return found;
  }

  QProcess process;
};

// A left drag by the real pointer, through a midpoint.
inline void dragPointer(QPoint from, QPoint to) {
  xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())});
  pause(100);
  xdotool({"mousedown", "1"});
  xdotool({"mousemove", QString::number((from.x() + to.x()) / 2),
           QString::number((from.y() + to.y()) / 2)});
  pause(50);
  xdotool({"mousemove", QString::number(to.x()), QString::number(to.y())});
  pause(50);
  xdotool({"mouseup", "1"});
}

// Hovers `point` long enough for the window under it to be the candidate, then clicks.
inline void clickToPick(QPoint point) {
  xdotool({"mousemove", QString::number(point.x()), QString::number(point.y())});
  pause(250);
  xdotool({"mousemove", QString::number(point.x() + 3), QString::number(point.y() + 3)});
  pause(250);
  xdotool({"click", "1"});
}

} // namespace olvu::test
