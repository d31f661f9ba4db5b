/*
 * Drives a selection overlay through its mouse handlers, with no real pointer events, and checks
 * what reaches the delegate, the copied text, the diagnostics and the painted pixels. The
 * parameterised tests run at scales 1 and 2 on fresh overlays whose clock is moved by hand;
 * positions are in points and are multiplied by the scale to read pixels. The pool tests hold a
 * lone worker at a gate, so the time between asking for a buffer and its first write can be
 * observed, and count top-level widgets to see how long a window lives.
 */
#include "foundation/manual_clock.h"
#include "screenshot/capture/capture_session_fixture.h"
#include "screenshot/capture/selection_overlay_window.h"
#include "screenshot/capture/selection_overlay_window_pool.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QBackingStore>
#include <QGuiApplication>
#include <QPainter>

#include <future>

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

// Keeps selections as a list and cancels as a count, so a gesture reported twice, or both ways, is
// seen.
struct RecordingDelegate final : SelectionOverlayDelegate {
  void selectionOverlayDidSelect(const QRectF& rect, const DisplayInfo&,
                                 const std::optional<CaptureSourceApplicationInfo>& app) override {
    selections.append({rect, app});
  }
  void selectionOverlayDidCancel() override { ++cancels; }
  QList<std::pair<QRectF, std::optional<CaptureSourceApplicationInfo>>> selections;
  int cancels = 0;
};

// One overlay over a 400 x 300 point display at `scale`, its frozen image red with one
// pixel of (18, 52, 86) at the point (200, 150), and one window to pick at (50, 50, 100, 80).
struct Overlay {
  explicit Overlay(double scale) {
    display = {.id = 7,
               .name = "DUMMY0",
               .frame = QRectF(0, 0, 400, 300),
               .visibleFrame = QRectF(0, 0, 400, 300),
               .scale = scale,
               .isPrimary = true};
    // The environment points at this fixture's members and the copy callback captures this, so an
    // Overlay has to stay where it was built.
    auto env = std::make_shared<SelectionOverlayEnvironment>();
    env->diagnostics = &diagnostics;
    env->clock = &clock;
    env->copyText = [this](const QString& text) { copied.append(text); };
    WindowListEntry w;
    // List entries are in desktop pixels: at scale 2 this frame is (100, 100, 200, 160), which the
    // overlay reports as (50, 50, 100, 80) points.
    w.frame = QRect(int(50 * scale), int(50 * scale), int(100 * scale), int(80 * scale));
    w.application = {.bundleId = "org.example.Term", .name = "Terminal"};
    env->pickableWindows = {w};
    window =
        std::make_unique<SelectionOverlayWindow>(QGuiApplication::primaryScreen(), display, env);
    window->setDelegate(&delegate);
    QImage frozen(int(400 * scale), int(300 * scale), QImage::Format_RGB32);
    frozen.fill(Qt::red);
    frozen.setPixel(int(200 * scale), int(150 * scale), qRgb(18, 52, 86));
    // The fill and setPixel above count device pixels whatever the ratio; it makes 800 x 600
    // pixels cover 400 x 300 points at scale 2.
    frozen.setDevicePixelRatio(scale);
    window->setFrozenImage(frozen);
  }
  QImage paint() const {
    const double s = display.scale;
    QImage image(int(400 * s), int(300 * s), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(s);
    // A new QImage holds uninitialised memory, so it is cleared before the view paints over it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    window->view().paint(painter);
    return image;
  }
  DisplayInfo display;
  ManualClock clock;
  RecordingCaptureDiagnostics diagnostics;
  RecordingDelegate delegate;
  QStringList copied;
  // Declared last and so destroyed first, while the clock, diagnostics and delegate it was given
  // still exist.
  std::unique_ptr<SelectionOverlayWindow> window;
};

class OverlayAtScale : public ::testing::TestWithParam<double> {};

TEST_P(OverlayAtScale, PressDragReleaseRules) {
  struct Row {
    const char* name;
    // Sends a move to the press point first, which makes the window there the candidate a click
    // can pick.
    bool hoverFirst;
    QPointF press;
    QList<QPointF> drags;
    QPointF release;
    std::optional<QRectF> selected; // none: cancelled
    bool withApp;
  };
  // The wobble rows move 2 points on each axis, about 2.8 in a straight line. That is under the 4
  // points that start a drag, so the press still counts as a click: a pick over a hovered window,
  // a cancel otherwise.
  const Row rows[] = {
      {"plain click cancels", false, {300, 250}, {}, {300, 250}, std::nullopt, false},
      {"3-point wobble cancels", false, {300, 250}, {{302, 252}}, {302, 252}, std::nullopt, false},
      {"10x9 cancels", false, {200, 200}, {{210, 209}}, {210, 209}, std::nullopt, false},
      {"10x10 completes",
       false,
       {200, 200},
       {{210, 210}},
       {210, 210},
       QRectF(200, 200, 10, 10),
       false},
      {"reverse drag",
       false,
       {250, 250},
       {{200, 220}},
       {200, 220},
       QRectF(200, 220, 50, 30),
       false},
      {"click picks the window", true, {60, 60}, {}, {60, 60}, QRectF(50, 50, 100, 80), true},
      {"click with a 3-point wobble still picks",
       true,
       {60, 60},
       {{62, 62}},
       {62, 62},
       QRectF(50, 50, 100, 80),
       true},
      {"drag from a window is a region",
       true,
       {60, 60},
       {{90, 100}},
       {90, 100},
       QRectF(60, 60, 30, 40),
       false},
  };
  for (const Row& row : rows) {
    Overlay o(GetParam());
    if (row.hoverFirst) o.window->handleMouseMoved(row.press);
    o.window->handleMouseDown(row.press);
    for (const QPointF& p : row.drags)
      o.window->handleMouseDragged(p);
    o.window->handleMouseUp(row.release);
    SCOPED_TRACE(row.name);
    if (!row.selected) {
      EXPECT_EQ(o.delegate.cancels, 1);
      EXPECT_TRUE(o.delegate.selections.isEmpty());
      continue;
    }
    // Has to stop the test on an empty list, as front() below would then be undefined.
    ASSERT_EQ(o.delegate.selections.size(), 1);
    EXPECT_EQ(o.delegate.selections.front().first, *row.selected);
    const auto& app = o.delegate.selections.front().second;
    // The application comes only with a picked window; a region dragged out from over that same
    // window carries none.
    EXPECT_EQ(app.has_value(), row.withApp);
    if (app) {
      EXPECT_EQ(app->localizedName, "Terminal");
    }
  }
  Overlay ten(GetParam());
  ten.window->handleMouseDown({200, 200});
  ten.window->handleMouseDragged({210, 210});
  ten.window->handleMouseUp({210, 210});
  const auto complete = ten.diagnostics.last("selection-overlay-selection-complete");
  ASSERT_TRUE(complete);
  // Ten at both scales, so the metadata is in points; pixels would give 20 at scale 2.
  EXPECT_EQ(complete->metadata.value("selectionWidth"), "10");
  EXPECT_EQ(complete->metadata.value("selectionHeight"), "10");
}

TEST_P(OverlayAtScale, RightClickCopiesTheColourOnlyBeforeAnyPress) {
  Overlay o(GetParam());
  // The fraction must round down to the coloured pixel: 200.2 and 150.2 give (200, 150) at scale
  // 1, and 400.4 and 300.4 give (400, 300) at scale 2.
  EXPECT_TRUE(o.window->handleRightMouseDown({200.2, 150.2}));
  EXPECT_EQ(o.copied, QStringList{"#123456"});
  // Copying the colour also ends the selection, reported as a cancel.
  EXPECT_EQ(o.delegate.cancels, 1);
  EXPECT_EQ(o.diagnostics.last("selection-overlay-color-copied")->metadata.value("hex"), "#123456");

  Overlay pressed(GetParam());
  pressed.window->handleMouseDown({10, 10});
  EXPECT_FALSE(pressed.window->handleRightMouseDown({200, 150}));
  pressed.window->handleMouseDragged({100, 100});
  EXPECT_FALSE(pressed.window->handleRightMouseDown({200, 150}));
  pressed.window->handleMouseUp({100, 100});
  // After a press on this window, until the next one.
  EXPECT_FALSE(pressed.window->handleRightMouseDown({200, 150}));
  EXPECT_TRUE(pressed.copied.isEmpty());
}

TEST_P(OverlayAtScale, PaintsTheDimmedFrozenImageTheUndimmedSelectionAndTheLoupe) {
  const double s = GetParam();
  Overlay o(s);
  const QRgb dimmed = o.paint().pixel(int(20 * s), int(20 * s));
  // About 58 % of the red 255 is left. The green stays at 0, so the dimming is black; a light veil
  // would raise it.
  EXPECT_NEAR(qRed(dimmed), 148, 3);
  EXPECT_EQ(qGreen(dimmed), 0);

  o.window->handleMouseDown({100, 100});
  o.window->handleMouseDragged({300, 250});
  const QImage selecting = o.paint();
  const QRgb inside = selecting.pixel(int(200 * s), int(200 * s));
  EXPECT_EQ(qRed(inside), 255);
  EXPECT_NEAR(qGreen(inside), 26, 3); // the selection's 10 % white fill
  const QRgb outside = selecting.pixel(int(20 * s), int(20 * s));
  EXPECT_NEAR(qRed(outside), 148, 3);
  // The size label counts pixels.
  const QRectF label =
      o.window->view().dimensionsLabelRect(QRectF(100, 100, 200, 150), std::nullopt);
  // A selection starting at y 100 leaves room over it, so the label takes its first choice, above.
  EXPECT_LT(label.bottom(), 100);
  o.window->handleMouseUp({300, 250});

  Overlay hovering(s);
  hovering.window->handleMouseMoved({380, 20});
  const QImage withLoupe = hovering.paint();
  // The loupe sits left of and below the pointer: its info band is near black.
  const QRectF panel = SelectionOverlayRules::loupePanelRect({380, 20}, QRectF(0, 0, 400, 300));
  // There is no room to the right of x 380, so the panel flips: it runs from 380 - 26 - 260 = 94
  // to 354.
  EXPECT_LT(panel.right(), 380);
  const QRgb info = withLoupe.pixel(int((panel.left() + 8) * s), int((panel.bottom() - 4) * s));
  EXPECT_LT(qRed(info), 60);
  // Its magnified image shows the frozen red.
  const QRgb magnified = withLoupe.pixel(int((panel.left() + 30) * s), int((panel.top() + 30) * s));
  // The dimmed red is about 148, so a value over 200 shows that the loupe magnifies the frozen
  // colours without the dimming.
  EXPECT_GT(qRed(magnified), 200);
  EXPECT_LT(qGreen(magnified), 30);
}

TEST_P(OverlayAtScale, AHoveredWindowShowsItsOwnPixelSize) {
  const double s = GetParam();
  Overlay o(s);
  o.window->handleMouseMoved({60, 60});
  ASSERT_TRUE(o.window->view().hovered);
  EXPECT_EQ(o.window->view().hovered->pixelSize, QSize(int(100 * s), int(80 * s)));
  EXPECT_EQ(o.window->view().hovered->rect, QRectF(50, 50, 100, 80));
  // Looked up again only after 2 points and 0.08 s.
  o.window->handleMouseMoved({300, 250});
  // The pointer is far outside the window, but the clock has not moved, so the old candidate
  // stays.
  EXPECT_TRUE(o.window->view().hovered);
  o.clock.advance(std::chrono::milliseconds(80));
  // Just 1 point from the previous move, yet it refreshes: the 2 points are measured from the last
  // lookup, at (60, 60), not from the last event.
  o.window->handleMouseMoved({300, 251});
  EXPECT_FALSE(o.window->view().hovered);
}

INSTANTIATE_TEST_SUITE_P(Scales, OverlayAtScale, ::testing::Values(1.0, 2.0));

// Counts hidden overlays too, and ones the calling test did not make, so callers compare with a
// count taken at their start.
int overlayWindowCount() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    count += qobject_cast<SelectionOverlayWindow*>(widget) != nullptr;
  return count;
}

// One worker, held until `open` is set, and the primary screen's display.
struct BlockedWorker {
  // With a single thread, a buffer write queued later cannot begin until the gate task ends.
  WorkerPool workers{{.name = QStringLiteral("overlay-pool-test"), .maxThreads = 1}};
  // Destroyed before the pool, being declared after it: a promise dropped unset makes its future
  // ready, so the held task ends even if the gate was never opened.
  std::promise<void> open;
  QScreen* screen = QGuiApplication::primaryScreen();
  DisplayInfo display{.id = 1, .frame = QRectF(screen->geometry()), .scale = 1.0};
  BlockedWorker() {
    workers.start([gate = open.get_future().share()] { gate.wait(); });
  }
};

// A display-sized buffer's first write is the slow part of a first capture: it runs on a
// worker, the start-up waits for it, and a window dropped meanwhile outlives the write.
TEST(SelectionOverlayWindowPool, ANewBuffersFirstWriteRunsOnAWorkerThatTheWindowOutlives) {
  BlockedWorker b;
  // Names bind by declaration order, so reordering the members of BlockedWorker changes what each
  // one refers to.
  auto& [workers, open, screen, display] = b;
  const int before = overlayWindowCount();
  int ready = 0;
  {
    SelectionOverlayWindowPool pool;
    pool.warm({{screen, display}}, &workers, [&] { ++ready; });
    // A second start-up finds the window kept but not yet written: it waits as well.
    pool.warm({{screen, display}}, &workers, [&] { ++ready; });
    // This wait is meant to run out: with the worker held, neither call may report ready.
    EXPECT_FALSE(waitUntil([&] { return ready > 0; }, std::chrono::milliseconds(100)));
    EXPECT_EQ(pool.keptCount(), 1);
    pool.dropUnused();
    // Runs pending deleteLater calls, so a window already scheduled for deletion would be gone
    // before the count below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(overlayWindowCount(), before + 1);
    open.set_value();
    // Both callbacks still arrive although the window they waited for was dropped.
    EXPECT_TRUE(CaptureSession::settle([&] { return ready == 2; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(overlayWindowCount(), before);

    // Made and written again; then found kept and written: ready a turn later, never inside
    // the call.
    pool.warm({{screen, display}}, &workers, [&] { ++ready; });
    EXPECT_TRUE(CaptureSession::settle([&] { return ready == 3; }));
    pool.warm({{screen, display}}, &workers, [&] { ++ready; });
    EXPECT_EQ(ready, 3);
    EXPECT_TRUE(CaptureSession::settle([&] { return ready == 4; }));
    EXPECT_EQ(pool.keptCount(), 1);
  }
  // No deferred deletes are run after the pool's scope ends, so its destructor has to delete the
  // kept window itself.
  EXPECT_EQ(overlayWindowCount(), before);
}

// Windows made ahead (after the start) hold no buffer; the first capture's warm-up takes the
// kept window and makes its buffer on a worker, waiting for it like for a new window's.
TEST(SelectionOverlayWindowPool, WindowsMadeAheadGetTheirBufferAtTheFirstCapture) {
  BlockedWorker b;
  auto& [workers, open, screen, display] = b;
  const int before = overlayWindowCount();
  SelectionOverlayWindowPool pool;
  // The entry without a screen makes no window, and the second call finds the display's window
  // already kept, so one is counted.
  pool.prepareWindows({{screen, display, true}, {nullptr, display, true}});
  pool.prepareWindows({{screen, display, true}});
  EXPECT_EQ(pool.keptCount(), 1);
  EXPECT_EQ(overlayWindowCount(), before + 1);
  int ready = 0;
  pool.warm({{screen, display, true}}, &workers, [&] { ++ready; });
  EXPECT_FALSE(waitUntil([&] { return ready > 0; }, std::chrono::milliseconds(100)));
  open.set_value();
  EXPECT_TRUE(CaptureSession::settle([&] { return ready == 1; }));
  // Still one more than before: the warm-up used the window made ahead instead of adding another.
  EXPECT_EQ(overlayWindowCount(), before + 1);
  SelectionOverlayWindow* window =
      pool.take(screen, display, std::make_shared<SelectionOverlayEnvironment>(), true);
  EXPECT_EQ(window->backingStore()->size(), window->size());
  // A taken window belongs to the caller, so the test deletes it.
  delete window;
}

} // namespace
} // namespace olvu::test
