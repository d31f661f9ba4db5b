/*
 * Builds a complete editor window over a synthetic capture and records what it reports back. The
 * constructor fills a request with the pattern image, a display and callbacks that store their
 * arguments in the fixture, then shows the window with scripted dialogs and its own worker pool.
 * Tests send events in editor points and read the state or the recorded lists afterwards. The
 * callbacks hold a pointer to the fixture, so it has to stay at one address and outlive the window
 * and its background work.
 */
#pragma once

#include "foundation/worker_pool.h"
#include "screenshot/editor/editor_canvas.h"
#include "screenshot/editor/editor_state.h"
#include "screenshot/editor/editor_window.h"
#include "ui/modal_dialogs.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <functional>
#include <memory>
#include <optional>

namespace olvu::test {

// Answers the save dialog with a set path (none: cancelled) and records alerts.
class DownloadDialogs final : public ModalDialogs {
public:
  std::optional<QString> chooseSaveDestination(const SaveRequest& request) override {
    saveRequests.append(request);
    // Runs before the answer is read, so a test can act as if the dialog were open and even change
    // the answer.
    if (duringDialog) duringDialog();
    return answer;
  }
  QStringList chooseFolders(const OpenFoldersRequest&) override { return {}; }
  std::optional<QString> chooseFile(const OpenFileRequest&) override { return {}; }
  AlertChoice runAlert(const AlertRequest& request) override {
    alerts.append(request);
    return alertAnswer;
  }
  std::optional<QString> answer;
  std::function<void()> duringDialog;
  QList<SaveRequest> saveRequests;
  QList<AlertRequest> alerts;
  AlertChoice alertAnswer = AlertChoice::second;
};

// The capture every editor test starts from: a 400 x 300 point display at `scale` whose
// pixels carry their own position (red = x, green = y in device pixels, modulo 256, blue 40).
inline QImage patternImage(double scale) {
  QImage image(int(400 * scale), int(300 * scale), QImage::Format_RGB32);
  // The loops count device pixels. At scale 2 the column x = 300 gets the red value 300 - 256 =
  // 44.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgb(x % 256, y % 256, 40));
  // From here on the image measures 400 x 300 points when painted, while pixel access still counts
  // device pixels.
  image.setDevicePixelRatio(scale);
  return image;
}

// An editor window over the pattern with recording callbacks; selection (40, 30, 200, 150).
struct EditorFixture {
  explicit EditorFixture(double scale = 1) : scale(scale) {
    ScreenshotEditorRequest request;
    request.image = patternImage(scale);
    request.selection = QRectF(40, 30, 200, 150);
    request.display = DisplayInfo{.id = 1,
                                  .name = "test",
                                  .frame = QRectF(0, 0, 400, 300),
                                  .visibleFrame = QRectF(0, 0, 400, 300),
                                  .scale = scale,
                                  .isPrimary = true};
    request.windowFrame = request.display.frame;
    request.sourceAppName = "Notes";
    request.onSave = [this](const QImage& image) { saved.append(image); };
    request.onSaveOCR = [this](const QImage& image) {
      savedForOCR.append(image);
      // Keeps the number of closes at the moment of this call, which tells whether the window
      // closed before or after it.
      closesBeforeOCR = closes;
    };
    request.onPin = [this](const QImage& image, const QRectF& frame, const QSize& size) {
      pinned.append(image);
      pinFrame = frame;
      pinPixelSize = size;
    };
    request.onLongScreenshot = [this](const QRectF& rect) {
      longScreenshots.append(rect);
      closesBeforeLongScreenshot = closes;
    };
    request.onClose = [this] { ++closes; };
    // The window gets plain pointers to the dialogs and the pool, which are members and therefore
    // outlive it. The clock is left null; a test that needs to control time sets its own on the
    // state.
    window = new ScreenshotEditorWindow(std::move(request),
                                        {.dialogs = &dialogs, .pool = &pool, .clock = nullptr});
    window->show();
  }
  ~EditorFixture() {
    // The window may already be gone, in which case the QPointer is null. It is deleted before the
    // wait, so that jobs still running finish while the other members exist.
    if (window) delete window.data();
    pool.waitForIdle();
  }

  EditorState& state() { return window->state(); }
  QWidget& canvas() { return window->canvas(); }

  void send(QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons buttons,
            Qt::KeyboardModifiers modifiers) {
    // The event is handled before sendEvent() returns. The button is the one that changed, and the
    // buttons are those held afterwards: none on a release.
    QMouseEvent event(type, p, canvas().mapToGlobal(p), button, buttons, modifiers);
    QApplication::sendEvent(&canvas(), &event);
  }
  // A press, moves through `points` and a release at the last one.
  void drag(const QList<QPointF>& points, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Needs at least one point. With just one there is no move, only a press and a release in the
    // same place.
    send(QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton, modifiers);
    for (const QPointF& p : points.mid(1))
      send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, modifiers);
    send(QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton, modifiers);
  }
  void click(QPointF p) { drag({p}); }
  // Sends a full click first and then the double click event with its release, all without moving
  // the clock.
  void doubleClick(QPointF p) {
    click(p);
    send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  }

  // The rendered pixel under an editor point.
  QRgb pixelAt(const QImage& out, QPointF p) const {
    // Once the window is gone, the starting crop is used, so a test that changed the crop must not
    // read pixels after the close. While the window lives, the image must come from its current
    // crop. At scale 2 the point (60, 90) maps to pixel (40, 120).
    const QRectF crop = window ? window->state().crop : QRectF(40, 30, 200, 150);
    return out.pixel(int((p.x() - crop.x()) * scale), int((p.y() - crop.y()) * scale));
  }
  // The capture's own pixel under an editor point.
  QRgb capturePixel(QPointF p) const {
    // Repeats the formula of patternImage(), so the two must change together. At scale 2 the point
    // (160, 150) gives red 320 - 256 = 64 and green 300 - 256 = 44.
    return qRgb(int(p.x() * scale) % 256, int(p.y() * scale) % 256, 40);
  }

  double scale;
  DownloadDialogs dialogs;
  WorkerPool pool{{.name = QStringLiteral("editor-test")}};
  QPointer<ScreenshotEditorWindow> window;
  QList<QImage> saved, savedForOCR, pinned;
  QList<QRectF> longScreenshots;
  QRectF pinFrame;
  QSize pinPixelSize;
  int closes = 0;
  // Stays at -1 until the callback runs; after that, 0 means it ran before the window closed.
  int closesBeforeOCR = -1;
  int closesBeforeLongScreenshot = -1;
};

} // namespace olvu::test
