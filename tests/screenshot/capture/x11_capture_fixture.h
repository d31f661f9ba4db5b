#pragma once

#include "platform/linux/qt_screens.h"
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
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <memory>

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
        .ownBundleId = "com.brinmoor.olvu"});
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

} // namespace olvu::test
