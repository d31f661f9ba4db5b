/*
 * Starts a region capture as a chain of event-loop steps: permission, display list, screen grabs,
 * then the selection overlays. One shared Startup object travels through the chain, and its id is
 * checked against the manager's current one so that callbacks of a superseded start-up do not take
 * over a newer one. The window list, the grabs and the warming of the overlay windows run side by
 * side and count pendingSteps down; whichever brings it to zero presents the overlays. A watchdog
 * covers the chain until the overlays are up. Timeout, failure and refused permission each close
 * the overlay, end the capture and set an error message.
 */
#include "screenshot/capture/screenshot_manager.h"

#include "diagnostics/screenshot_diagnostics.h"
#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "platform/pasteboard.h"
#include "screenshot/capture/capture_diagnostics.h"
#include "screenshot/capture/capture_manager.h"
#include "ui/modal_dialogs.h"

#include <algorithm>

namespace olvu {

// What one start-up carries from step to step.
struct ScreenshotManager::Startup {
  // Copy of screenshotStartupID_ taken when this start-up began. Once the manager moves to another
  // id, isCurrent(id) tells late callbacks that they are stale.
  QUuid id;
  // Does not keep the controller alive: it turns null if the controller is deleted while steps are
  // still pending, and startupPresent checks for that.
  QPointer<SelectionOverlayController> controller;
  // The same object the controller holds, so the window list filled in during the freeze step
  // reaches the overlays without being passed to presentOverlay.
  std::shared_ptr<SelectionOverlayEnvironment> environment;
  QList<DisplayInfo> displays;
  // The displays to grab, in grab order. Results, diagnostic stages and begin metadata are matched
  // to this list by index, so it must not change once the grabs have started.
  QList<DisplayInfo> toFreeze;
  // The grabs and the window list, both read before the overlays come up.
  int pendingSteps = 0;
  // Both maps are keyed by display id and filled together. QImage shares its pixels between
  // copies, so holding each picture in both does not double the memory.
  QHash<quint32, QImage> overlayImages;
  QHash<quint32, Screenshot> frozen;
  QString idText() const { return id.toString(QUuid::WithoutBraces); }
};

// Builds the environment and the controller, makes this start-up the current one and queues the
// permission check, so the caller returns before any capture work begins.
void ScreenshotManager::startRegionCapture() {
  auto s = std::make_shared<Startup>();
  s->environment = std::make_shared<SelectionOverlayEnvironment>();
  s->environment->diagnostics = services_.diagnostics;
  s->environment->clock = services_.clock;
  s->environment->waitForDisplay = services_.waitForDisplay;
  // Without a pasteboard copyText stays empty. The raw pointer is captured, so the pasteboard has
  // to outlive the environment.
  if (Pasteboard* pasteboard = services_.pasteboard) {
    // Straight onto the pasteboard: the history records it like any copy.
    s->environment->copyText = [pasteboard](const QString& text) {
      pasteboard->write({.text = text});
    };
  }
  auto* controller =
      new SelectionOverlayController({.capture = services_.capture,
                                      .environment = s->environment,
                                      .screenForDisplay = services_.screenForDisplay,
                                      .pointer = services_.pointer,
                                      .activateApplication = services_.activateApplication,
                                      .windowPool = windowPool_});
  // From here on, callbacks that carry an earlier start-up's id no longer count as current.
  screenshotStartupID_ = QUuid::createUuid();
  s->id = screenshotStartupID_;
  s->controller = controller;
  startScreenshotMainThreadHeartbeat(QStringLiteral("region-capture-startup"), s->id);
  checkpoint(QStringLiteral("region-capture-startup-created"),
             screenshotManagerDiagnosticMetadata({{QStringLiteral("startupID"), s->idText()}}));
  // The controller's callbacks hold the manager weakly, since they may fire after it has been
  // destroyed.
  QPointer<ScreenshotManager> self(this);
  controller->onSelectionComplete = [self](const QRectF& rect, const DisplayInfo& display,
                                           const std::optional<CaptureSourceApplicationInfo>& app) {
    if (self) self->handleRegionSelected(rect, display, app);
  };
  controller->onSelectionCancel = [self] {
    if (self) self->cancelCapture();
  };
  // Overlay input (pointer moves too) restarts the idle time; the watchdog waits out the rest.
  controller->onInputActivity = [self, id = s->id] {
    // presentedAt_ is unset until the overlays are up, so input that arrives earlier, or for a
    // superseded capture, does not start the idle clock.
    if (!self || !self->isCurrent(id) || !self->presentedAt_) return;
    self->presentedAt_ = self->services_.clock->now();
  };
  // Must run before the new controller is stored: overlayController_ still refers to the previous
  // overlay here, and in the opposite order the new one would be dropped.
  dismissAndDropOverlay();
  overlayController_ = controller;
  // Armed before the permission check is queued, so time spent waiting for that answer counts
  // against the limit too.
  armStartupWatchdog(s->id, kStartupTimeout);
  QMetaObject::invokeMethod(
      this,
      [self, s] {
        if (self) self->startupCheckPermission(s);
      },
      Qt::QueuedConnection);
}

// Remembers the start time and the limit of this arming, so that the handler can tell a full wait
// from an early end. Called again when the grabs begin and when they end, each time measuring from
// that moment.
void ScreenshotManager::armStartupWatchdog(const QUuid& id, std::chrono::milliseconds limit) {
  QPointer<ScreenshotManager> self(this);
  const std::chrono::milliseconds t0 = services_.clock->monotonic();
  armWatchdog(startupWatchdog_, limit, [self, id, t0, limit](std::chrono::milliseconds endedAt) {
    if (self) self->startupWatchdogFired(id, t0, endedAt, limit);
  });
}

// Gives up on a start-up that took too long and returns the manager to its idle state with an
// error message.
void ScreenshotManager::startupWatchdogFired(const QUuid& id, std::chrono::milliseconds t0,
                                             std::chrono::milliseconds endedAt,
                                             std::chrono::milliseconds limit) {
  // Ignores a firing for another start-up or one before the limit. With t0 at 1000 ms and a limit
  // of 5000 ms, an end at 5999 is ignored and one at 6000 is a timeout.
  if (!isCurrent(id) || endedAt - t0 < limit) return;
  event(QStringLiteral("region-capture-startup-timeout"),
        {{QStringLiteral("timeoutMs"), QString::number(limit.count())}});
  // A fresh id that no Startup carries makes the timed-out one stale before anything is torn down,
  // so a grab finishing later cannot present overlays.
  screenshotStartupID_ = QUuid::createUuid();
  startupWatchdog_.handle.cancel();
  startupWatchdog_ = {};
  releaseTransientCaptureState(false);
  dismissAndDropOverlay();
  setErrorMessage(localized(QStringLiteral("截图启动超时，请稍后重试。")));
  setCapturing(false);
  finishCaptureLifecycle();
  // Reads back the message set above; errorMessage_ is dereferenced, so setErrorMessage has to
  // come first.
  if (failureNoticeHandler) failureNoticeHandler(*errorMessage_);
}

// Asks for the permission status at most twice and goes on to the display list once it is granted.
// The diagnostic stage spans both questions and records just the final answer.
void ScreenshotManager::startupCheckPermission(std::shared_ptr<Startup> s) {
  const QUuid stage =
      services_.diagnostics->beginStage(QStringLiteral("screen-permission-check"), 4, {});
  QPointer<ScreenshotManager> self(this);
  const auto decided = [self, s, stage](bool granted) {
    if (!self) return;
    self->services_.diagnostics->endStage(
        stage, granted ? QStringLiteral("granted") : QStringLiteral("denied"), {});
    if (!granted) {
      // A refusal that reaches a superseded start-up ends its stage but raises no alert.
      if (self->isCurrent(s->id)) self->handleScreenRecordingPermissionDenied();
      return;
    }
    self->startupListDisplays(s);
  };
  // The first call passes false, and a grant there settles the matter. A refusal leads to a second
  // call with true, whose answer is final.
  services_.capture->permissionStatus(false, this, [self, decided](bool granted) {
    if (granted || !self) {
      decided(granted);
      return;
    }
    self->services_.capture->permissionStatus(true, self, decided);
  });
}

// Fetches the displays and decides which are frozen, meaning shown as a still picture under the
// overlay. A failure here goes to startupFailed, which ignores stale start-ups.
void ScreenshotManager::startupListDisplays(std::shared_ptr<Startup> s) {
  if (isCurrent(s->id))
    checkpoint(QStringLiteral("region-capture-permission-granted"),
               {{QStringLiteral("startupID"), s->idText()}});
  const QUuid stage =
      services_.diagnostics->beginStage(QStringLiteral("available-displays"), 6, {});
  QPointer<ScreenshotManager> self(this);
  services_.capture->availableDisplays(this, [self, s,
                                              stage](CaptureExpected<QList<DisplayInfo>> result) {
    if (!self) return;
    CaptureDiagnostics& d = *self->services_.diagnostics;
    if (!result) {
      d.endStage(stage, QStringLiteral("failure"),
                 ScreenshotDiagnostics::errorMetadata(result.error().asError()));
      self->startupFailed(s, result.error());
      return;
    }
    d.endStage(stage, QStringLiteral("success"),
               {{QStringLiteral("displayCount"), QString::number(result->size())}});
    s->displays = *result;
    if (self->isCurrent(s->id))
      self->checkpoint(QStringLiteral("region-capture-displays-ready"),
                       {{QStringLiteral("startupID"), s->idText()},
                        {QStringLiteral("displayCount"), QString::number(s->displays.size())},
                        {QStringLiteral("displays"), screenshotDiagnosticSummary(s->displays)}});
    // Without a pointer source the position falls back to (0, 0).
    const QPointF mouse = self->services_.pointer ? self->services_.pointer() : QPointF();
    QList<ScreenshotCaptureDisplayTarget> targets;
    for (const DisplayInfo& display : s->displays)
      targets.append({display.id, display.frame, display.isPrimary});
    const QList<quint32> first = initialFrozenCaptureDisplays(targets, mouse);
    // Without a compositor an overlay cannot show the live screen: every display is frozen,
    // the one under the pointer first.
    const bool compositing = self->services_.isCompositing && self->services_.isCompositing();
    // Keeps the order of the display list within each group. With displays 1, 2, 3 and only 2
    // chosen, toFreeze is [2] with a compositor and [2, 1, 3] without one. An unset isCompositing
    // counts as no compositor.
    for (const DisplayInfo& display : s->displays)
      if (first.contains(display.id)) s->toFreeze.append(display);
    if (!compositing)
      for (const DisplayInfo& display : s->displays)
        if (!first.contains(display.id)) s->toFreeze.append(display);
    QStringList ids;
    for (const DisplayInfo& display : s->toFreeze)
      ids.append(QString::number(display.id));
    self->checkpoint(QStringLiteral("region-capture-freeze-plan"),
                     {{QStringLiteral("startupID"), s->idText()},
                      {QStringLiteral("mouseLocation"), diagnosticPointText(mouse)},
                      {QStringLiteral("targetDisplayIDs"), ids.join(QLatin1Char(','))}});
    self->startupFreeze(s);
  });
}

// Every display to freeze is grabbed at once, and the window list is read beside the grabs:
// the time to the overlays is one grab, whatever the number of displays.
void ScreenshotManager::startupFreeze(std::shared_ptr<Startup> s) {
  QPointer<ScreenshotManager> self(this);
  // The window list, the grabs and the overlay windows' buffers.
  s->pendingSteps = 3;
  // The windows a click may pick, taken once, frozen like the picture.
  services_.capture->windowSnapshot(this, [self, s](QList<WindowListEntry> windows) {
    if (!self) return;
    s->environment->pickableWindows = WindowPick::pickableWindows(
        windows, self->services_.ownProcessId, self->services_.ownBundleId);
    if (--s->pendingSteps == 0) self->startupPresent(s);
  });
  QList<QUuid> stages;
  QList<DiagnosticsMetadata> begins;
  // Opens one stage per display before the joint grab; stages and begins therefore line up with
  // toFreeze, and the callback finds each entry by index.
  for (const DisplayInfo& display : s->toFreeze) {
    DiagnosticsMetadata md = screenshotDiagnosticMetadata(display);
    md[QStringLiteral("startupID")] = s->idText();
    checkpoint(QStringLiteral("region-capture-freeze-display-begin"), md);
    stages.append(services_.diagnostics->beginStage(QStringLiteral("freeze-display"), 8,
                                                    screenshotDiagnosticMetadata(display)));
    begins.append(md);
  }
  // Nothing to grab, so that step is done at once. No check for zero is needed: the warm-up has
  // not started yet, and its callback still has to count down.
  if (s->toFreeze.isEmpty()) {
    --s->pendingSteps;
    warmOverlayWindows(s);
    return;
  }
  // A large screen on a loaded machine may take seconds to grab: the grab has a limit of its
  // own, and the start-up's counts again from its end.
  armStartupWatchdog(s->id, kGrabTimeout);
  services_.capture->captureDisplays(
      s->toFreeze, this, [self, s, stages, begins](QList<CaptureExpected<Screenshot>> shots) {
        if (!self) return;
        CaptureDiagnostics& d = *self->services_.diagnostics;
        std::optional<ScreenCaptureError> failure;
        // Goes through every result even after a failure, so that each stage is ended; the first
        // error is the one reported.
        for (qsizetype i = 0; i < shots.size(); ++i) {
          const CaptureExpected<Screenshot>& shot = shots[i];
          if (!shot) {
            d.endStage(stages[i], QStringLiteral("failure"),
                       ScreenshotDiagnostics::errorMetadata(shot.error().asError()));
            if (!failure) failure = shot.error();
            continue;
          }
          d.endStage(stages[i], QStringLiteral("success"),
                     {{QStringLiteral("pixelWidth"), QString::number(shot->image.width())},
                      {QStringLiteral("pixelHeight"), QString::number(shot->image.height())}});
        }
        // One failed display fails the whole start-up. The return leaves pendingSteps above zero,
        // so the other steps cannot bring up a partial set of overlays.
        if (failure) {
          self->startupFailed(s, *failure);
          return;
        }
        if (!self->isCurrent(s->id)) return;
        self->armStartupWatchdog(s->id, kStartupTimeout);
        qint64 frozenBytes = 0;
        for (const auto& shot : shots)
          frozenBytes += shot->image.sizeInBytes();
        // Compares the sum over all grabs, not the largest one. At 4 bytes per pixel, two 3840 x
        // 2160 images add up to 66,355,200 bytes.
        self->holdsLargeBuffers_ = frozenBytes >= kLargeDesktopBytes;
        for (qsizetype i = 0; i < shots.size(); ++i) {
          const Screenshot& shot = *shots[i];
          const quint32 id = s->toFreeze[i].id;
          s->overlayImages.insert(id, shot.image);
          s->frozen.insert(id, shot);
          DiagnosticsMetadata end = begins[i];
          end[QStringLiteral("pixelWidth")] = QString::number(shot.image.width());
          end[QStringLiteral("pixelHeight")] = QString::number(shot.image.height());
          self->checkpoint(QStringLiteral("region-capture-freeze-display-end"), end);
        }
        if (--s->pendingSteps == 0) self->startupPresent(s);
      });
  warmOverlayWindows(s);
}

// The overlay windows and their paint buffers are made while the grabs run, a turn later
// (once the capture's permission gate has sent the grabs off), and their buffers' first
// write (about as costly as a grab) runs on a worker. Windows kept from an earlier capture
// serve as they are.
void ScreenshotManager::warmOverlayWindows(std::shared_ptr<Startup> s) {
  QPointer<ScreenshotManager> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, s] {
        // A stale start-up stops here without counting down, so it does not go on to present.
        if (!self || !self->isCurrent(s->id)) return;
        QList<SelectionOverlayWindowPool::Target> targets;
        // The last value says whether the display will be frozen. It has to agree with the opaque
        // flag showWindows derives from the frozen images, because the pool prepares windows here
        // that the controller takes later.
        for (const DisplayInfo& display : s->displays)
          targets.append({self->services_.screenForDisplay
                              ? self->services_.screenForDisplay(display)
                              : nullptr,
                          display,
                          std::any_of(s->toFreeze.begin(), s->toFreeze.end(),
                                      [&](const DisplayInfo& d) { return d.id == display.id; })});
        self->windowPool_->warm(targets, self->services_.pool, [self, s] {
          if (self && --s->pendingSteps == 0) self->startupPresent(s);
        });
      },
      Qt::QueuedConnection);
}

// Runs once all three steps are done. Keeps the frozen screenshots in the manager, has the
// controller show its windows, then hands over from start-up supervision to that of the active
// session.
void ScreenshotManager::startupPresent(std::shared_ptr<Startup> s) {
  if (!isCurrent(s->id) || !s->controller) return;
  // Stored before the overlays appear, because the user can select as soon as they are visible and
  // Startup may be released after this step.
  frozenScreenshots_ = s->frozen;
  const QString count = QString::number(s->frozen.size());
  checkpoint(
      QStringLiteral("region-capture-overlay-present-begin"),
      {{QStringLiteral("startupID"), s->idText()}, {QStringLiteral("frozenDisplayCount"), count}});
  const QUuid stage =
      services_.diagnostics->beginStage(QStringLiteral("selection-overlay-present"), 4,
                                        {{QStringLiteral("frozenDisplayCount"), count}});
  QPointer<ScreenshotManager> self(this);
  QPointer<SelectionOverlayController> controller = s->controller;
  controller->presentOverlay(s->overlayImages, [self, s, stage, controller,
                                                count](std::optional<ScreenCaptureError> error) {
    if (!self) {
      // The manager is gone and nobody else would take the overlay down.
      if (controller) controller->dismissOverlay();
      return;
    }
    CaptureDiagnostics& d = *self->services_.diagnostics;
    if (error) {
      d.endStage(stage, QStringLiteral("failure"),
                 ScreenshotDiagnostics::errorMetadata(error->asError()));
      self->startupFailed(s, *error);
      return;
    }
    d.endStage(stage, QStringLiteral("success"), {});
    if (!self->isCurrent(s->id)) {
      // A stale start-up hides what it presented itself.
      if (controller) controller->dismissOverlay();
      return;
    }
    self->checkpoint(QStringLiteral("region-capture-overlay-presented"),
                     {{QStringLiteral("startupID"), s->idText()},
                      {QStringLiteral("frozenDisplayCount"), count}});
    // From now on onInputActivity moves this time forward. The start-up watchdog is cancelled
    // next, and the active session gets its own heartbeat and recovery watchdog.
    self->presentedAt_ = self->services_.clock->now();
    self->cancelWatchdog(self->startupWatchdog_);
    self->startScreenshotMainThreadHeartbeat(QStringLiteral("selection-overlay-active"), s->id);
    self->startScreenshotActiveSessionRecoveryWatchdog(s->id);
  });
}

// Common end for errors in listing, grabbing and presenting. Does nothing for a stale start-up, so
// an old error cannot close a newer overlay.
void ScreenshotManager::startupFailed(const std::shared_ptr<Startup>& s,
                                      const ScreenCaptureError& error) {
  if (!isCurrent(s->id)) return;
  releaseTransientCaptureState(false);
  dismissAndDropOverlay();
  if (error.kind == ScreenCaptureError::Kind::permissionDenied) {
    event(QStringLiteral("region-capture-failed"),
          {{QStringLiteral("error"), QStringLiteral("permissionDenied")}});
    handleScreenRecordingPermissionDenied();
    // The permission handler resets the capturing state and finishes the lifecycle itself; going
    // on would do both twice and replace its message.
    return;
  }
  event(QStringLiteral("region-capture-failed"),
        ScreenshotDiagnostics::errorMetadata(error.asError()));
  setErrorMessage(AppLocalization::currentFormattedString(QStringLiteral("无法启动区域选择: %@"),
                                                          {error.description()}));
  setCapturing(false);
  finishCaptureLifecycle();
  if (failureNoticeHandler) failureNoticeHandler(*errorMessage_);
}

// Ends the capture first and asks afterwards, so the manager is already idle while the alert waits
// for its answer.
void ScreenshotManager::handleScreenRecordingPermissionDenied() {
  dismissAndDropOverlay();
  setCapturing(false);
  setErrorMessage(localized(QStringLiteral("屏幕录制权限被拒绝")));
  finishCaptureLifecycle();
  // The flag keeps a second refusal from stacking another alert on the open one. The error message
  // and the end of the capture above still apply in that case.
  if (isShowingPermissionAlert_ || !services_.dialogs) return;
  isShowingPermissionAlert_ = true;
  if (services_.activateApplication) services_.activateApplication();
  const ModalDialogs::AlertChoice choice = services_.dialogs->runAlert(
      {.message = localized(QStringLiteral("Olvu需要屏幕录制权限")),
       .informativeText = localized(QStringLiteral("授权后，Olvu才能开启截图功能。")),
       .firstButton = localized(QStringLiteral("打开系统设置")),
       .secondButton = localized(QStringLiteral("取消"))});
  // Only the first button opens the guide, and only if a handler for it is set.
  if (choice == ModalDialogs::AlertChoice::first && services_.openScreenRecordingGuide)
    services_.openScreenRecordingGuide();
  isShowingPermissionAlert_ = false;
}

} // namespace olvu
