/*
 * Drives the whole screenshot flow over the fake session: start-up, the life of the overlay, the
 * hand-over of a selection to the editor, and what the editor's saves do. A test starts a capture,
 * waits until the overlay is up or the session has ended, then compares diagnostics, grabs, kept
 * windows and lifecycle flags. Time limits run on the manual clock, which moves when a test
 * advances or sets it, while queued work and pool jobs need settle, drain or waitForIdle. The
 * order of the two decides what a test proves, for example whether a watchdog comes before or
 * after the grab.
 */
#include "foundation/app_localization.h"
#include "screenshot/capture/capture_failure_notice.h"
#include "screenshot/capture/capture_session_fixture.h"

#include <QApplication>
#include <QBackingStore>

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

using std::chrono::milliseconds;

// The start-up's own records, without the windows' checkpoints.
QStringList startupSequence(const RecordingCaptureDiagnostics& d) {
  QStringList result;
  // Entries read "kind:name", so the prefix drops the checkpoints of single windows and keeps
  // those of the overlay controller.
  for (const QString& entry : d.sequence())
    if (!entry.startsWith("checkpoint:selection-overlay-window-")) result.append(entry);
  return result;
}

// With a compositor only the display under the pointer is frozen before the overlay comes up. The
// pointer's x of 500 lies on display 22, which spans 400 to 720, so 22 is both the frozen display
// and the one with the key window.
TEST(ScreenshotManagerStartup, RecordsTheTwentyRowsAndFreezesTheDisplayUnderThePointer) {
  CaptureSession s(1.0, /*compositing=*/true);
  s.pointer = {500, 50}; // on the second display
  ASSERT_TRUE(s.startAndPresent());
  const QStringList expected = {"checkpoint:region-capture-requested",
                                "event:region-capture-start",
                                "checkpoint:region-capture-startup-created",
                                "stage:screen-permission-check",
                                "stage-end:screen-permission-check=granted",
                                "checkpoint:region-capture-permission-granted",
                                "stage:available-displays",
                                "stage-end:available-displays=success",
                                "checkpoint:region-capture-displays-ready",
                                "checkpoint:region-capture-freeze-plan",
                                "checkpoint:region-capture-freeze-display-begin",
                                "stage:freeze-display",
                                "stage-end:freeze-display=success",
                                "checkpoint:region-capture-freeze-display-end",
                                "checkpoint:region-capture-overlay-present-begin",
                                "stage:selection-overlay-present",
                                "checkpoint:selection-overlay-controller-present-begin",
                                "checkpoint:selection-overlay-controller-displays-ready",
                                "checkpoint:selection-overlay-controller-windows-created",
                                "checkpoint:selection-overlay-controller-windows-shown",
                                "checkpoint:selection-overlay-controller-key-window-set",
                                "checkpoint:selection-overlay-interactive",
                                "stage-end:selection-overlay-present=success",
                                "checkpoint:region-capture-overlay-presented"};
  EXPECT_EQ(startupSequence(s.diagnostics), expected);
  EXPECT_EQ(s.diagnostics.last("region-capture-freeze-plan")->metadata.value("targetDisplayIDs"),
            "22");
  EXPECT_EQ(s.diagnostics.last("selection-overlay-controller-key-window-set")
                ->metadata.value("keyDisplayID"),
            "22");
  EXPECT_EQ(s.manager->frozenScreenshots().keys(), QList<quint32>{22});
  // The start-up's heartbeat stops before the overlay's starts. The overlay's has no stop entry
  // because the overlay is still up.
  EXPECT_EQ(s.heartbeats,
            QStringList({"start:region-capture-startup", "stop:region-capture-startup",
                         "start:selection-overlay-active"}));
  EXPECT_EQ(s.lifecycle, QList<bool>{true});
  ASSERT_TRUE(s.manager->overlayController());
  // Both displays get an overlay window, though only one was frozen.
  EXPECT_EQ(s.manager->overlayController()->overlayWindows().size(), 2);
}

// The session has no compositor unless asked for one. The pointer is on display 22, so that one is
// frozen first and the plan reads "22,11". At scale 2 its 320 x 200 frame gives 640 x 400 pixels.
TEST(ScreenshotManagerStartup, WithoutACompositorEveryDisplayIsFrozenPointerFirst) {
  CaptureSession s(2.0);
  s.pointer = {500, 50};
  ASSERT_TRUE(s.startAndPresent());
  EXPECT_EQ(s.diagnostics.last("region-capture-freeze-plan")->metadata.value("targetDisplayIDs"),
            "22,11");
  const auto& frozen = s.manager->frozenScreenshots();
  ASSERT_EQ(frozen.size(), 2);
  // Device pixels, tagged with the scale.
  EXPECT_EQ(frozen.value(22).image.size(), QSize(640, 400));
  EXPECT_EQ(frozen.value(22).image.devicePixelRatio(), 2.0);
  EXPECT_EQ(frozen.value(11).image.size(), QSize(400, 300));
  // The metadata lists the ids in ascending order, not in the order of the freeze plan.
  EXPECT_EQ(s.manager->screenshotManagerDiagnosticMetadata().value("frozenDisplayIDs"), "11,22");
}

// Follows the overlay windows from the warm-up through two captures: the same windows are taken
// from the pool, shown, hidden, given back and taken again. Between uses they must hold neither a
// picture nor anything of the last drag.
TEST(ScreenshotManagerStartup, TheWarmUpHoldsNoDisplaySizedBufferAndWindowsServeLaterCaptures) {
  CaptureSession denied;
  denied.permission.set(SystemPermission::ScreenCapture, false);
  denied.manager->warmUp();
  // The warm-up works through the event queue and the pool, so both are run out before the counts
  // are read. Without this a count of 0 would prove nothing.
  CaptureSession::drain();
  denied.pool.waitForIdle();
  // Without the permission the warm-up makes no windows and grabs nothing.
  EXPECT_EQ(denied.manager->overlayWindowPool().keptCount(), 0);
  EXPECT_TRUE(denied.grabs.grabs().isEmpty());

  CaptureSession s;
  s.manager->warmUp();
  CaptureSession::drain();
  s.pool.waitForIdle();
  // One small grab whose buffer went again, and the overlay windows without their buffers:
  // what the warm-up leaves is not the size of a display.
  EXPECT_EQ(s.grabs.grabs(), (QList<QRect>{{0, 0, 16, 16}}));
  EXPECT_EQ(s.grabs.releases(), 1);
  EXPECT_EQ(s.manager->overlayWindowPool().keptCount(), 2);
  QList<SelectionOverlayWindow*> madeAhead;
  // The pool tells only a count, so the windows themselves are looked up among the application's
  // top-level widgets. The denied session above is still alive but made none, so the two found
  // here belong to this session.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<SelectionOverlayWindow*>(widget)) madeAhead.append(window);
  ASSERT_EQ(madeAhead.size(), 2);
  // An empty backing store means the window exists but has no pixels yet.
  for (SelectionOverlayWindow* window : madeAhead)
    EXPECT_TRUE(window->backingStore()->size().isEmpty());

  ASSERT_TRUE(s.startAndPresent());
  const QList<SelectionOverlayWindow*> first = s.manager->overlayController()->overlayWindows();
  // Windows in use are out of the pool, so the count falls from 2 to 0.
  EXPECT_EQ(s.manager->overlayWindowPool().keptCount(), 0);
  ASSERT_EQ(first.size(), 2);
  // These are the windows made ahead, not new ones, and they have a buffer of their own size only
  // now that they are shown.
  for (SelectionOverlayWindow* window : first) {
    EXPECT_TRUE(madeAhead.contains(window));
    EXPECT_EQ(window->backingStore()->size(), window->size());
  }
  for (SelectionOverlayWindow* window : first)
    EXPECT_FALSE(window->view().frozenImage().isNull());
  // The capture is cancelled in the middle of this drag, so the window goes back to the pool with
  // a press and a selection that its next use must not see.
  first.front()->handleMouseDown({10, 10});
  first.front()->handleMouseDragged({60, 60});
  s.manager->cancelCapture();
  ASSERT_TRUE(CaptureSession::settle([&] { return !s.manager->isScreenshotSessionActive(); }));
  // Hidden and kept without the picture, so the grab's buffer is free again.
  for (SelectionOverlayWindow* window : first) {
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->view().frozenImage().isNull());
  }

  ASSERT_TRUE(s.startAndPresent());
  const QList<SelectionOverlayWindow*> again = s.manager->overlayController()->overlayWindows();
  EXPECT_EQ(again, first);
  // Nothing of the last capture's drag is left.
  EXPECT_FALSE(again.front()->isPressActive());
  EXPECT_FALSE(again.front()->view().selectionRect());
  // Press and release span 5 x 5 here. Measured from the earlier drag's start at 10, 10 they would
  // span 95 x 95.
  again.front()->handleMouseDown({100, 100});
  again.front()->handleMouseUp({105, 105}); // too small: cancels, no stale start point
  EXPECT_TRUE(CaptureSession::settle([&] { return !s.manager->isScreenshotSessionActive(); }));
  EXPECT_TRUE(s.editors.requests.isEmpty());
}

// After kIdleRelease without a capture two things go: the overlay windows kept in the pool, and
// the grabber's buffers. The test stops one millisecond short of the limit and then steps onto it,
// so both sides of the limit are checked.
TEST(ScreenshotManagerStartup, AMinuteWithoutACaptureFreesTheKeptBuffersAndCapturesStillWork) {
  const milliseconds almost = ScreenshotManager::kIdleRelease - milliseconds(1);
  CaptureSession s(2.0);
  ASSERT_TRUE(s.startAndPresent());
  s.manager->cancelCapture();
  ASSERT_TRUE(CaptureSession::settle([&] { return !s.manager->isScreenshotSessionActive(); }));
  s.pool.waitForIdle();
  s.clock.advance(almost);
  EXPECT_EQ(s.manager->overlayWindowPool().keptCount(), 2);

  // A capture (started and cancelled) restarts the idle time.
  ASSERT_TRUE(s.startAndPresent());
  s.manager->cancelCapture();
  ASSERT_TRUE(CaptureSession::settle([&] { return !s.manager->isScreenshotSessionActive(); }));
  s.clock.advance(almost);
  s.pool.waitForIdle();
  EXPECT_EQ(s.manager->overlayWindowPool().keptCount(), 2);
  EXPECT_EQ(s.grabs.releases(), 0);
  s.clock.advance(milliseconds(1));
  // The grabber's release is a job on the worker pool, so it is counted only once the pool is
  // idle.
  s.pool.waitForIdle();
  EXPECT_EQ(s.manager->overlayWindowPool().keptCount(), 0);
  EXPECT_EQ(s.grabs.releases(), 1);

  // The next capture makes what it needs again, with the pictures at the displays' scales.
  ASSERT_TRUE(s.startAndPresent());
  const QList<SelectionOverlayWindow*> windows = s.manager->overlayController()->overlayWindows();
  ASSERT_EQ(windows.size(), 2);
  for (SelectionOverlayWindow* window : windows)
    EXPECT_FALSE(window->view().frozenImage().isNull());
  EXPECT_EQ(s.manager->frozenScreenshots().value(22).image.size(), QSize(640, 400));

  // An editor open through the idle time keeps everything until it closes.
  s.manager->handleRegionSelected(QRectF(10, 10, 150, 100), s.displays[1], std::nullopt);
  ASSERT_EQ(s.editors.requests.size(), 1);
  // Neither three idle times on the clock nor a direct call may release anything while the editor
  // is open, so the count stays at the 1 from before.
  s.clock.advance(ScreenshotManager::kIdleRelease * 3);
  s.manager->releaseIdleBuffers();
  s.pool.waitForIdle();
  EXPECT_EQ(s.grabs.releases(), 1);
  EXPECT_EQ(s.manager->overlayWindowPool().keptCount(), 2);
  // Closing the editor starts the idle time anew: one more full kIdleRelease brings the second
  // release, however long the editor was open.
  s.editors.requests.front().onClose();
  s.clock.advance(ScreenshotManager::kIdleRelease);
  s.pool.waitForIdle();
  EXPECT_EQ(s.grabs.releases(), 2);
  EXPECT_EQ(s.manager->overlayWindowPool().keptCount(), 0);
}

TEST(ScreenshotManagerStartup, EveryDisplayIsGrabbedAsOneCaptureWithPerDisplayAnswers) {
  CaptureSession s;
  // A copy of the second display under an id that the session's list does not hold, so the capture
  // finds it disconnected.
  DisplayInfo gone = s.displays.back();
  gone.id = 99;
  QList<CaptureExpected<Screenshot>> shots;
  // The answers keep the order of the request: 11, the missing 99, then 22. A missing display
  // fails its own entry and leaves the others alone.
  s.capture->captureDisplays({s.displays.front(), gone, s.displays.back()}, s.manager.get(),
                             [&](QList<CaptureExpected<Screenshot>> answer) { shots = answer; });
  // The guard is held once for the whole capture.
  std::optional<CaptureExpected<Screenshot>> second;
  // This request comes while the first capture is still under way, so it is answered with the "in
  // progress" error instead of a picture.
  s.capture->captureDisplay(s.displays.front(), s.manager.get(),
                            [&](CaptureExpected<Screenshot> answer) { second = answer; });
  ASSERT_TRUE(CaptureSession::settle([&] { return shots.size() == 3 && second; }));
  ASSERT_TRUE(shots[0]);
  EXPECT_EQ(shots[0]->image.size(), QSize(400, 300));
  EXPECT_EQ(shots[0]->sourceDisplay.id, 11u);
  ASSERT_FALSE(shots[1]);
  EXPECT_EQ(shots[1].error().kind, ScreenCaptureError::Kind::displayDisconnected);
  ASSERT_TRUE(shots[2]);
  EXPECT_EQ(shots[2]->image.size(), QSize(320, 200));
  ASSERT_FALSE(*second);
  EXPECT_EQ(second->error().description(), AppLocalization::currentString("截图进行中"));

  // One failed grab fails its display; the permission still holds, so it is a capture failure.
  s.grabs.failNextGrabs(1);
  shots.clear();
  s.capture->captureDisplays(s.displays, s.manager.get(),
                             [&](QList<CaptureExpected<Screenshot>> answer) { shots = answer; });
  ASSERT_TRUE(CaptureSession::settle([&] { return shots.size() == 2; }));
  // The test leaves open which display meets the failing grab and checks only the sum: one picture
  // out of two.
  EXPECT_EQ(int(shots[0].has_value()) + int(shots[1].has_value()), 1);
  for (const auto& shot : shots) {
    if (!shot) {
      EXPECT_EQ(shot.error().kind, ScreenCaptureError::Kind::captureFailure);
    }
  }
}

// A request is ignored while an overlay is up, unless that overlay is at least twelve seconds old.
// Then the old session is ended and the same request starts a new one: at 11900 ms it is ignored,
// at 12000 ms it recovers.
TEST(ScreenshotManagerLifecycle, ARequestAtTwelveSecondsRecoversTheStaleOverlay) {
  CaptureSession s;
  ASSERT_TRUE(s.startAndPresent());
  const QDateTime presented = *s.manager->activeSelectionOverlayPresentedAt();
  s.clock.setNow(presented.addMSecs(11900));
  s.manager->startCapture();
  EXPECT_EQ(s.diagnostics.last("region-capture-ignored")->metadata.value("reason"),
            "session-active");
  EXPECT_EQ(s.diagnostics.count("region-capture-stale-session-recovering"), 0);

  s.clock.setNow(presented.addMSecs(12000));
  const QUuid before = s.manager->screenshotStartupID();
  s.manager->startCapture();
  // The reason shows that the request itself found the old overlay; the idle timer would have
  // written "selection-overlay-idle-timeout".
  const auto recovering = s.diagnostics.last("region-capture-stale-session-recovering");
  ASSERT_TRUE(recovering);
  EXPECT_EQ(recovering->metadata.value("reason"), "stale-selection-overlay");
  EXPECT_EQ(recovering->metadata.value("activeSelectionOverlayAgeMs"), "12000");
  EXPECT_EQ(s.diagnostics.count("region-capture-requested-after-recovery"), 1);
  // A different id shows a fresh start-up, not the old one carried on.
  EXPECT_NE(s.manager->screenshotStartupID(), before);
  EXPECT_TRUE(s.manager->isCapturing()); // a new capture started
  EXPECT_TRUE(CaptureSession::settle(
      [&] { return s.manager->activeSelectionOverlayPresentedAt().has_value(); }));
}

// An age is written in milliseconds, so 1999 is not rounded to two seconds, and it reads "nil"
// when its moment has not come: here the overlay was never presented.
TEST(ScreenshotManagerLifecycle, AgesReadNilAndTruncateToWholeMilliseconds) {
  CaptureSession s;
  s.manager->startCapture(); // requested, not yet presented
  s.clock.setNow(s.clock.now().addMSecs(1999));
  // No queued work has run since startCapture, so steps of the start-up are still waiting when
  // their session is ended.
  s.manager->recoverActiveRegionCaptureSession("test");
  const auto md = s.diagnostics.last("region-capture-stale-session-recovering")->metadata;
  EXPECT_EQ(md.value("activeRegionCaptureAgeMs"), "1999");
  EXPECT_EQ(md.value("activeSelectionOverlayAgeMs"), "nil");
  EXPECT_FALSE(s.manager->isScreenshotSessionActive());
  EXPECT_EQ(s.lifecycle, (QList<bool>{true, false}));
  // The orphaned start-up ends silently: no overlay appears.
  CaptureSession::drain();
  EXPECT_FALSE(s.manager->overlayController());
}

TEST(ScreenshotManagerLifecycle, IdleOverlayIsRecoveredAfterTwelveSecondsButNotUnderAPress) {
  CaptureSession s;
  ASSERT_TRUE(s.startAndPresent());
  SelectionOverlayWindow* window = s.manager->overlayController()->overlayWindows().front();
  window->handleMouseDown({10, 10}); // input restarts the idle time and holds it off
  // The whole twelve seconds pass with the button down, and the overlay stays.
  s.clock.advance(milliseconds(12000));
  CaptureSession::drain();
  EXPECT_TRUE(s.manager->overlayController());
  EXPECT_EQ(s.diagnostics.count("region-capture-stale-session-recovering"), 0);
  window->handleMouseUp({12, 12}); // too small: the capture is cancelled
  EXPECT_TRUE(CaptureSession::settle([&] { return !s.manager->isScreenshotSessionActive(); }));

  // Without input the session ends by itself at 11900 + 100 = 12000 ms; no second request is
  // needed.
  CaptureSession idle;
  ASSERT_TRUE(idle.startAndPresent());
  idle.clock.advance(milliseconds(11900));
  EXPECT_TRUE(idle.manager->overlayController());
  idle.clock.advance(milliseconds(100));
  EXPECT_EQ(
      idle.diagnostics.last("region-capture-stale-session-recovering")->metadata.value("reason"),
      "selection-overlay-idle-timeout");
  EXPECT_FALSE(idle.manager->isScreenshotSessionActive());
}

TEST(ScreenshotManagerLifecycle, PointerMovesOnTheOverlayRestartTheIdleTime) {
  CaptureSession s;
  ASSERT_TRUE(s.startAndPresent());
  s.clock.advance(milliseconds(11000));
  s.manager->overlayController()->overlayWindows().front()->handleMouseMoved({50, 50});
  s.clock.advance(milliseconds(2000)); // 13 s after presentation, 2 s after the move
  EXPECT_TRUE(s.manager->overlayController());
  // 2000 + 9900 = 11900 ms since the move, still inside the twelve seconds.
  s.clock.advance(milliseconds(9900));
  EXPECT_TRUE(s.manager->overlayController());
  // Now 13000 ms since the move, past the limit, and the recovery is recorded once.
  s.clock.advance(milliseconds(1100));
  EXPECT_FALSE(s.manager->isScreenshotSessionActive());
  EXPECT_EQ(s.diagnostics.count("region-capture-stale-session-recovering"), 1);
}

TEST(ScreenshotManagerStartup, TheSixSecondWatchdogWinsOverALatePresentation) {
  CaptureSession s;
  // The clock moves before the event queue gets a turn, so the watchdog fires first. Draining then
  // lets the waiting steps run, and they must not bring up an overlay for a session that has
  // already failed.
  s.manager->startCapture();
  s.clock.advance(milliseconds(6000)); // before any step of the flow ran
  EXPECT_EQ(s.diagnostics.count("region-capture-startup-timeout"), 1);
  EXPECT_EQ(s.manager->errorMessage(),
            AppLocalization::currentString("截图启动超时，请稍后重试。"));
  CaptureSession::drain();
  EXPECT_FALSE(s.manager->isScreenshotSessionActive());
  EXPECT_EQ(s.diagnostics.count("region-capture-overlay-presented"), 0);
  EXPECT_EQ(s.lifecycle, (QList<bool>{true, false}));

  // Presented in time: the cancelled watchdog checks and does nothing.
  CaptureSession quick;
  ASSERT_TRUE(quick.startAndPresent());
  CaptureSession::drain();
  EXPECT_EQ(quick.diagnostics.count("region-capture-startup-timeout"), 0);
  EXPECT_TRUE(quick.manager->overlayController());
}

// The six seconds of the start-up do not run during the grab, which has the longer kGrabTimeout of
// its own. A grab of seven seconds therefore still ends in an overlay, while one that reaches
// kGrabTimeout ends in the timeout message.
TEST(ScreenshotManagerStartup, ASlowGrabIsWaitedForAndTheLimitCountsFromItsEnd) {
  struct Case {
    const char* name;
    milliseconds grabTakes;
    bool presented;
  } cases[] = {
      // A huge screen on a loaded machine: seconds to grab, then the overlay comes up.
      {"seven seconds", milliseconds(7000), true},
      {"past the grab's own limit", ScreenshotManager::kGrabTimeout, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaptureSession s;
    QStringList notices;
    s.manager->failureNoticeHandler = [&](const QString& message) { notices << message; };
    // Holding the grab keeps it under way while the clock moves; otherwise it could be over before
    // the seven seconds are added.
    s.grabs.holdGrabs();
    s.manager->startCapture();
    // The grab runs on the pool, so wait until it has begun. Only then does the time added next
    // count as time spent grabbing.
    ASSERT_TRUE(CaptureSession::settle([&] { return !s.grabs.grabs().isEmpty(); }));
    s.clock.advance(c.grabTakes);
    // Let go in both cases: the session's destructor waits for the pool, which a held grab would
    // keep busy.
    s.grabs.releaseHeldGrabs();
    CaptureSession::settle([&] {
      return s.manager->activeSelectionOverlayPresentedAt().has_value() ||
             !s.manager->isCapturing();
    });
    EXPECT_EQ(s.manager->activeSelectionOverlayPresentedAt().has_value(), c.presented);
    EXPECT_EQ(s.diagnostics.count("region-capture-startup-timeout"), c.presented ? 0 : 1);
    // Giving up is said, not only recorded.
    const QString timeout = AppLocalization::currentString("截图启动超时，请稍后重试。");
    EXPECT_EQ(notices, c.presented ? QStringList() : QStringList{timeout});
    if (!c.presented) {
      EXPECT_EQ(s.manager->errorMessage(), timeout);
    }
    // After the grab the rest of the start-up has its six seconds again.
    s.clock.advance(ScreenshotManager::kStartupTimeout - milliseconds(1));
    CaptureSession::drain();
    EXPECT_EQ(s.diagnostics.count("region-capture-startup-timeout"), c.presented ? 0 : 1);
  }
}

TEST(ScreenshotManagerStartup, TheFailureNoticeShowsOnTheScreenForAWhile) {
  ManualClock clock;
  CaptureFailureNotice notice(clock);
  // The screen starts at x 1000, so the containment check also needs the notice to follow the
  // screen's offset.
  const QRect screen(1000, 0, 1600, 900);
  notice.showMessage(QStringLiteral("截图启动超时，请稍后重试。"), screen);
  EXPECT_TRUE(notice.isVisible());
  EXPECT_TRUE(screen.contains(notice.geometry()));
  EXPECT_EQ(notice.message(), "截图启动超时，请稍后重试。");
  // Still shown one millisecond before kShownFor, and gone at the limit itself.
  clock.advance(CaptureFailureNotice::kShownFor - milliseconds(1));
  EXPECT_TRUE(notice.isVisible());
  clock.advance(milliseconds(1));
  EXPECT_FALSE(notice.isVisible());
}

// A large desktop's buffers go after kLargeIdleRelease, which is shorter than the usual
// kIdleRelease: at that moment the small session has released nothing yet. The large display holds
// 4096 * 3072 pixels of 4 bytes, which is 48 MiB.
TEST(ScreenshotManagerStartup, ALargeDesktopsBuffersGoSoonAfterTheSessionEnds) {
  for (const bool large : {false, true}) {
    SCOPED_TRACE(large ? "large" : "small");
    CaptureSession s;
    if (large) {
      // One display of 4096 x 3072 pixels: 48 MiB frozen.
      s.displays = {s.displays.front()};
      s.displays.front().frame = QRectF(0, 0, 4096, 3072);
      s.displays.front().visibleFrame = s.displays.front().frame;
      QImage desktop(4096, 3072, QImage::Format_RGB32);
      desktop.fill(Qt::darkCyan);
      // Changing the display list does not change the fake's picture. With the old, smaller
      // desktop the grab would reach past its edge and fail.
      s.grabs.setDesktop(desktop);
    }
    ASSERT_TRUE(s.startAndPresent());
    s.manager->cancelCapture();
    ASSERT_TRUE(CaptureSession::settle([&] { return !s.manager->isScreenshotSessionActive(); }));
    s.clock.advance(ScreenshotManager::kLargeIdleRelease);
    s.pool.waitForIdle();
    EXPECT_EQ(s.grabs.releases(), large ? 1 : 0);
    // The pool is empty in the large case and still holds its windows in the small one.
    EXPECT_EQ(s.manager->overlayWindowPool().keptCount() == 0, large);
  }
}

// The fake calls duringAlert from inside runAlert, before it returns the answer, so the second
// request arrives while the first alert is still up. It must be denied as well, but without an
// alert of its own.
TEST(ScreenshotManagerStartup, OneAlertPerDenialWhileTheAlertIsUp) {
  CaptureSession s;
  s.permission.set(SystemPermission::ScreenCapture, false);
  s.dialogs.answer = ModalDialogs::AlertChoice::first;
  s.dialogs.duringAlert = [&] {
    // A second request while the alert is on screen ends too, without a second alert.
    s.manager->startCapture();
    // The recorder names a stage's end with its outcome, so this waits until the second permission
    // check has been denied too. Only then does the alert return its answer.
    CaptureSession::settle(
        [&] { return s.diagnostics.count("screen-permission-check=denied") == 2; });
  };
  s.manager->startCapture();
  ASSERT_TRUE(CaptureSession::settle([&] { return !s.dialogs.alerts.isEmpty(); }));
  // The alert is on the list before it is answered, so wait until the manager has finished with it
  // before checking the rest.
  CaptureSession::settle([&] { return !s.manager->isShowingPermissionAlert(); });
  ASSERT_EQ(s.dialogs.alerts.size(), 1);
  const auto& alert = s.dialogs.alerts.front();
  const auto text = [](const char* key) { return AppLocalization::currentString(key); };
  EXPECT_EQ(alert.message, text("Olvu需要屏幕录制权限"));
  EXPECT_EQ(alert.informativeText, text("授权后，Olvu才能开启截图功能。"));
  EXPECT_EQ(alert.firstButton, text("打开系统设置"));
  EXPECT_EQ(alert.secondButton, text("取消"));
  EXPECT_EQ(s.diagnostics.count("screen-permission-check=denied"), 2);
  EXPECT_EQ(s.manager->errorMessage(), text("屏幕录制权限被拒绝"));
  EXPECT_FALSE(s.manager->isScreenshotSessionActive());
}

TEST(ScreenshotManagerStartup, FailuresEndTheSessionWithTheirTexts) {
  struct Row {
    std::function<void(CaptureSession&)> arrange;
    QString message;
  };
  // Each row breaks a different step: the grab fails, or there is no display to freeze. The first
  // message is nested, with the capture's failure text set inside the text for a start-up that
  // failed.
  const Row rows[] = {
      {[](CaptureSession& s) { s.grabs.failNextGrabs(1); },
       AppLocalization::currentFormattedString(
           "无法启动区域选择: %@", {AppLocalization::currentFormattedString(
                                       "截图失败: %@", {"the server refused the grab"})})},
      {[](CaptureSession& s) { s.displays.clear(); },
       AppLocalization::currentFormattedString("无法启动区域选择: %@", {"No displays available"})},
  };
  for (const Row& row : rows) {
    CaptureSession s;
    row.arrange(s);
    s.manager->startCapture();
    ASSERT_TRUE(CaptureSession::settle([&] { return !s.manager->isCapturing(); }));
    EXPECT_EQ(s.manager->errorMessage(), row.message);
    EXPECT_EQ(s.diagnostics.count("region-capture-failed"), 1);
    // A failed start-up must clean up like a cancelled one: no active session, no frozen pictures,
    // and an end reported to the lifecycle handler after its start.
    EXPECT_FALSE(s.manager->isScreenshotSessionActive());
    EXPECT_TRUE(s.manager->frozenScreenshots().isEmpty());
    EXPECT_EQ(s.lifecycle, (QList<bool>{true, false}));
    // The next request starts afresh.
    s.displays = CaptureSession().displays;
    // startAndPresent also returns true for a capture that failed, so the overlay controller is
    // checked as well.
    EXPECT_TRUE(s.startAndPresent());
    EXPECT_TRUE(s.manager->overlayController());
  }
}

TEST(ScreenshotManagerHandOff, ASelectionOnAFrozenDisplayOpensTheEditorOnItsImage) {
  CaptureSession s(2.0);
  s.pointer = {500, 50};
  ASSERT_TRUE(s.startAndPresent());
  const DisplayInfo second = s.displays[1];
  // The selection is relative to its display. Its y of -5 is moved to 0 and the size is kept. The
  // name " Text Editor " is trimmed for display and also loses its inner space as the source name,
  // while the bundle id goes through as given.
  s.manager->handleRegionSelected(
      QRectF(10, -5, 150, 100), second,
      CaptureSourceApplicationInfo{"org.example.Editor", " Text Editor "});
  ASSERT_EQ(s.editors.requests.size(), 1);
  const ScreenshotEditorRequest& request = s.editors.requests.front();
  EXPECT_EQ(request.image.size(), QSize(640, 400));
  EXPECT_EQ(request.selection, QRectF(10, 0, 150, 100)); // never above the image
  EXPECT_EQ(request.sourceAppName, "TextEditor");
  EXPECT_EQ(request.sourceAppDisplayName, "Text Editor");
  EXPECT_EQ(request.sourceAppBundleId, "org.example.Editor");
  EXPECT_EQ(request.windowFrame, second.frame);
  EXPECT_FALSE(s.manager->overlayController());
  // Capturing is over, but the session lives on in the editor: a new request is still refused
  // until the editor's onClose is called.
  EXPECT_FALSE(s.manager->isCapturing());
  EXPECT_TRUE(s.manager->editorWindow());
  EXPECT_TRUE(s.manager->capturedImage().isNull()); // released into the editor
  EXPECT_EQ(s.lifecycle, (QList<bool>{true, false}));
  // While the editor is open a request is ignored.
  s.manager->startCapture();
  EXPECT_EQ(s.diagnostics.last("region-capture-ignored")->metadata.value("reason"),
            "session-active");
  request.onClose();
  EXPECT_FALSE(s.manager->isScreenshotSessionActive());
}

// With a compositor and the pointer on the first display, the second was never frozen, so its
// picture is taken only after the selection. Its overlay has to be gone by then, or the overlay
// itself could be in the picture.
TEST(ScreenshotManagerHandOff, ASelectionElsewhereIsGrabbedOnceAfterItsOverlayWent) {
  CaptureSession s(2.0, /*compositing=*/true);
  ASSERT_TRUE(s.startAndPresent()); // pointer on the first display: only it is frozen
  const int grabsBefore = int(s.grabs.grabs().size());
  SelectionOverlayController* controller = s.manager->overlayController();
  // Selected through the controller rather than the manager, so that dismissing the windows is
  // part of what is checked.
  controller->selectionOverlayDidSelect(QRectF(20, 30, 100, 50), s.displays[1], std::nullopt);
  EXPECT_TRUE(controller->overlayWindows().isEmpty()); // dismissed before the callback
  ASSERT_TRUE(CaptureSession::settle([&] { return !s.editors.requests.isEmpty(); }));
  EXPECT_EQ(s.grabs.grabs().size(), grabsBefore + 1);
  // The whole display is grabbed, not just the selection: the origin 400, 0 is not scaled, and 320
  // x 200 times 2 gives 640 x 400. The selection itself stays in the display's own coordinates.
  EXPECT_EQ(s.grabs.grabs().back(), QRect(400, 0, 640, 400));
  EXPECT_EQ(s.editors.requests.front().image.size(), QSize(640, 400));
  EXPECT_EQ(s.editors.requests.front().selection, QRectF(20, 30, 100, 50));
}

TEST(ScreenshotManagerHandOff, ALateFallbackAfterACancelOpensNothing) {
  CaptureSession s(1.0, /*compositing=*/true);
  ASSERT_TRUE(s.startAndPresent());
  // The second display is not frozen, so this starts a grab. The cancel follows before the event
  // queue gets a turn, so the grab's answer finds its session gone.
  s.manager->handleRegionSelected(QRectF(20, 30, 100, 50), s.displays[1], std::nullopt);
  s.manager->cancelCapture();
  CaptureSession::drain();
  EXPECT_TRUE(s.editors.requests.isEmpty());
  EXPECT_FALSE(s.manager->isScreenshotSessionActive());
  // A new capture is not disturbed by it either.
  EXPECT_TRUE(s.startAndPresent());
  EXPECT_TRUE(s.manager->overlayController());
}

TEST(ScreenshotManagerHandOff, SourceApplicationFallsBackToProviderThenFrontmostButNeverOlvu) {
  CaptureSession s;
  const auto app = [](QString id, QString name) {
    RunningApplication a;
    a.identity.bundleId = id;
    a.identity.name = name;
    return a;
  };
  std::optional<RunningApplication> provided;
  // The lambda reads the variable on each call, so a row changes the provider's answer just by
  // assigning to it.
  s.manager->captureSourceApplicationProvider = [&] { return provided; };
  struct Row {
    std::optional<CaptureSourceApplicationInfo> given;
    std::optional<RunningApplication> provider;
    std::optional<CaptureSourceApplicationInfo> expected;
  };
  // An info with a name or an id is used as given, even when it is Olvu's own. One with only
  // spaces counts as missing and the provider is asked, but an answer with the session's own
  // bundle id is dropped. The fixture sets no frontmost application, so the third row ends with
  // none.
  const Row rows[] = {
      {CaptureSourceApplicationInfo{"", "Name"}, std::nullopt,
       CaptureSourceApplicationInfo{"", "Name"}},
      {CaptureSourceApplicationInfo{" ", " "}, app("org.example.Mail", "Mail"),
       CaptureSourceApplicationInfo{"org.example.Mail", "Mail"}},
      {std::nullopt, app("com.brinmoor.olvu", "Olvu"), std::nullopt},
      {CaptureSourceApplicationInfo{"com.brinmoor.olvu", "Olvu"}, std::nullopt,
       CaptureSourceApplicationInfo{"com.brinmoor.olvu", "Olvu"}},
  };
  for (const Row& row : rows) {
    provided = row.provider;
    EXPECT_EQ(s.manager->resolvedCaptureSourceApplication(row.given), row.expected);
  }
}

TEST(ScreenshotManagerResults, SavesKeepTheSourceTextsTakenWhenTheEditorOpened) {
  CaptureSession s;
  ASSERT_TRUE(s.startAndPresent());
  struct Stored {
    QByteArray png;
    QString sourceName;
    std::optional<QString> app, bundle;
  };
  QList<Stored> stored;
  QList<int> ownWrites;
  s.manager->startQuickPasteOCRHandler = [&](const QByteArray& png, const QString& name,
                                             const std::optional<QString>& app,
                                             const std::optional<QString>& bundle) {
    stored.append({png, name, app, bundle});
  };
  s.manager->didWriteOwnPasteboardContent = [&](int count) { ownWrites.append(count); };
  // The source texts are fixed here. The saves below pass only the picture, and the texts still
  // come back with it.
  s.manager->handleRegionSelected(
      QRectF(10, 10, 40, 30), s.displays[0],
      CaptureSourceApplicationInfo{"org.example.Editor", "Text Editor"});
  ASSERT_EQ(s.editors.requests.size(), 1);
  const ScreenshotEditorRequest request = s.editors.requests.front();
  const QImage crop = croppedSelection(request.image, request.selection);
  EXPECT_EQ(crop.size(), QSize(40, 30));

  // This save hands the PNG and its source texts to the handler and also writes to the pasteboard.
  // That write is reported as the app's own.
  request.onSaveOCR(crop);
  ASSERT_TRUE(CaptureSession::settle([&] { return !stored.isEmpty(); }));
  EXPECT_EQ(stored.front().sourceName, "TextEditor_Screenshot");
  EXPECT_EQ(stored.front().app, "Text Editor");
  EXPECT_EQ(stored.front().bundle, "org.example.Editor");
  EXPECT_TRUE(QImage::fromData(stored.front().png, "PNG").size() == QSize(40, 30));
  ASSERT_EQ(ownWrites.size(), 1); // stored already: not recorded a second time

  request.onSave(crop);
  // Two writes: one from the save above and one from this save.
  ASSERT_TRUE(CaptureSession::settle([&] { return s.pasteboard.writes().size() == 2; }));
  const PasteboardWriteItem plain = s.pasteboard.writes().back();
  ASSERT_TRUE(plain.pendingPng);
  // The item carries its PNG as a pending result, so the bytes have to be waited for before they
  // can be decoded.
  const std::optional<QByteArray> png = plain.pendingPng->wait(std::chrono::seconds(5));
  ASSERT_TRUE(png);
  // The selection starts at 10, 10 on the first display, whose left half is painted red, so the
  // crop's first pixel is red.
  EXPECT_EQ(QImage::fromData(*png, "PNG").pixel(0, 0), QColor(Qt::red).rgb());
  EXPECT_EQ(ownWrites.size(), 1); // the history records this one like any copy
}

TEST(ScreenshotManagerResults, SourceNames) {
  struct Row {
    std::optional<QString> name;
    QString sanitized;
    QString source;
  };
  const Row rows[] = {
      {std::nullopt, "Screenshot", "Screenshot_Screenshot"},
      {" \n", "Screenshot", "Screenshot_Screenshot"},
      {"??  ?", "Screenshot", "Screenshot_Screenshot"},
      {" a/b:c d\\e?f%g*h|i\"j<k>l ", "abcdefghijkl", "abcdefghijkl_Screenshot"},
      {"Text Editor", "TextEditor", "TextEditor_Screenshot"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(sanitizedCaptureSourceName(row.name), row.sanitized);
    EXPECT_EQ(screenshotSourceName(sanitizedCaptureSourceName(row.name)), row.source);
  }
  // Given directly, a missing name yields plain "Screenshot". One that went through the sanitizer
  // first has already become the word "Screenshot" and ends up as "Screenshot_Screenshot".
  EXPECT_EQ(screenshotSourceName(std::optional<QString>(" Mail ")), "Mail_Screenshot");
  EXPECT_EQ(screenshotSourceName(std::nullopt), "Screenshot");
}

} // namespace
} // namespace olvu::test
