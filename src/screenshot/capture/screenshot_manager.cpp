/*
 * Decides when a screenshot session may begin, clears away one that has gone stale, and frees what
 * a session held. startCapture refuses while a capture, overlay or editor is present, unless the
 * stale check lets recovery tear the old session down first. The start-up ID ties callbacks to one
 * session: once it is replaced, a recovery check armed for the earlier one does nothing. The start
 * and presentation times feed that age check, and both watchdogs share one way of arming and
 * cancelling. Overlay windows and grab buffers outlive the session and go after an idle time.
 */
#include "screenshot/capture/screenshot_manager.h"

#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "foundation/text/trimming.h"
#include "screenshot/capture/capture_diagnostics.h"
#include "screenshot/capture/capture_manager.h"

#include <algorithm>

namespace olvu {

namespace {

constexpr std::chrono::milliseconds kStaleSessionAge{12000};
// Lower bound of the next recovery wait; without it an age past the limit, held back by a press,
// would give a zero or negative delay and a busy loop.
constexpr std::chrono::milliseconds kRecoveryRecheck{1000};

QString ageText(const std::optional<QDateTime>& date, const QDateTime& now) {
  return date ? QString::number(date->msecsTo(now)) : QStringLiteral("nil");
}

} // namespace

ScreenshotManager::ScreenshotManager(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)),
      windowPool_(new SelectionOverlayWindowPool(this)) {}

void ScreenshotManager::warmUp() {
  if (isScreenshotSessionActive()) return;
  QPointer<ScreenshotManager> self(this);
  services_.capture->availableDisplays(this, [self](CaptureExpected<QList<DisplayInfo>> displays) {
    // The answer comes later, so a session may have begun or the manager gone by then; a failed
    // listing ends the warm-up silently.
    if (!self || !displays || self->isScreenshotSessionActive()) return;
    self->windowPool_->warmFonts();
    // The overlay windows themselves, without their buffers, as a capture will ask for them:
    // over a frozen display (every display without a compositor) an opaque one.
    const bool compositing = self->services_.isCompositing && self->services_.isCompositing();
    QList<SelectionOverlayWindowPool::Target> targets;
    // Without a screen lookup the list stays empty, and the fonts and the grabs are still warmed.
    // A missing isCompositing hook counts as no compositor, which asks for opaque windows.
    if (self->services_.screenForDisplay)
      for (const DisplayInfo& display : *displays)
        targets.append({self->services_.screenForDisplay(display), display, !compositing});
    self->windowPool_->prepareWindows(targets);
    self->services_.capture->warmUp(*displays);
  });
}

void ScreenshotManager::scheduleIdleRelease() {
  // One timer is kept, so a call restarts the idle time: 3000 ms when holdsLargeBuffers_ is set,
  // otherwise 60000 ms.
  idleRelease_.cancel();
  const std::chrono::milliseconds delay = holdsLargeBuffers_ ? kLargeIdleRelease : kIdleRelease;
  idleRelease_ = DelayedCall::schedule(*services_.clock, this, delay, [this] {
    // A session still open (an editor, a long wait on the overlay) keeps what it uses; the
    // idle time starts again when it ends, or from now.
    if (isScreenshotSessionActive()) {
      scheduleIdleRelease();
      return;
    }
    releaseIdleBuffers();
  });
}

void ScreenshotManager::releaseIdleBuffers() {
  if (isScreenshotSessionActive()) return;
  idleRelease_.cancel();
  holdsLargeBuffers_ = false;
  windowPool_->dropUnused();
  services_.capture->releaseBuffers();
}

ScreenshotManager::~ScreenshotManager() {
  // Cancelled directly, not through cancelWatchdog, which would queue the checks on an object
  // being destroyed.
  startupWatchdog_.handle.cancel();
  recoveryWatchdog_.handle.cancel();
  idleRelease_.cancel();
  if (overlayController_) {
    overlayController_->dismissOverlay();
    overlayController_->deleteLater();
  }
}

void ScreenshotManager::checkpoint(const QString& name, const DiagnosticsMetadata& md) const {
  services_.diagnostics->checkpoint(name, md);
}

void ScreenshotManager::event(const QString& name, const DiagnosticsMetadata& md) const {
  services_.diagnostics->event(name, md);
}

QString ScreenshotManager::localized(const QString& key) const {
  return AppLocalization::currentString(key);
}

void ScreenshotManager::setCapturing(bool capturing) {
  // An unchanged value gives no signal, so teardown paths may call this again.
  if (isCapturing_ == capturing) return;
  isCapturing_ = capturing;
  Q_EMIT capturingChanged(capturing);
}

void ScreenshotManager::setErrorMessage(std::optional<QString> message) {
  errorMessage_ = std::move(message);
  Q_EMIT errorMessageChanged();
}

// An open editor counts as a session although isCapturing_ is false by then, so the warm-up, the
// idle release and a second capture hold back for it.
bool ScreenshotManager::isScreenshotSessionActive() const {
  return isCapturing_ || overlayController_ || editorWindow_;
}

void ScreenshotManager::startCapture() {
  if (isScreenshotSessionActive()) {
    if (!shouldRecoverActiveRegionCaptureSession()) {
      event(QStringLiteral("region-capture-ignored"),
            screenshotManagerDiagnosticMetadata(
                {{QStringLiteral("reason"), QStringLiteral("session-active")}}));
      return;
    }
    recoverActiveRegionCaptureSession(QStringLiteral("stale-selection-overlay"));
    checkpoint(QStringLiteral("region-capture-requested-after-recovery"),
               screenshotManagerDiagnosticMetadata());
  }
  // Recovery emits a signal and calls the lifecycle handler, where outside code may have opened a
  // session, so the state is read again.
  if (isScreenshotSessionActive()) {
    event(QStringLiteral("region-capture-ignored"),
          screenshotManagerDiagnosticMetadata(
              {{QStringLiteral("reason"), QStringLiteral("session-active-after-recovery")}}));
    return;
  }
  checkpoint(QStringLiteral("region-capture-requested"), screenshotManagerDiagnosticMetadata());
  // The cached answer, without a round trip on the GUI thread; "false" until one was given.
  const std::optional<bool> preflight =
      services_.capture->detector().cachedPermission(services_.clock->now());
  event(QStringLiteral("region-capture-start"),
        {{QStringLiteral("screenRecordingPreflight"), diagnosticFlag(preflight.value_or(false))}});
  setCapturing(true);
  scheduleIdleRelease();
  // Both times are set before the handler and the start-up steps run, so the stale check measures
  // this session and not the last one.
  startedAt_ = services_.clock->now();
  presentedAt_.reset();
  setErrorMessage(std::nullopt);
  if (captureLifecycleHandler) captureLifecycleHandler(true);
  startRegionCapture();
}

bool ScreenshotManager::shouldRecoverActiveRegionCaptureSession() const {
  if (editorWindow_) return false;
  // Nothing tears the overlay down under a press or a drag.
  if (overlayController_ && overlayController_->hasActivePress()) return false;
  // The overlay's time wins over the start time: started 20 s ago but presented 5 s ago gives an
  // age of 5000 ms, below 12000, so the session stays. Exactly 12000 ms is stale. With neither
  // time there is nothing to measure and no recovery.
  const std::optional<QDateTime> reference = presentedAt_ ? presentedAt_ : startedAt_;
  if (!reference) return false;
  return reference->msecsTo(services_.clock->now()) >= kStaleSessionAge.count();
}

void ScreenshotManager::recoverActiveRegionCaptureSession(const QString& reason) {
  const QDateTime now = services_.clock->now();
  checkpoint(QStringLiteral("region-capture-stale-session-recovering"),
             screenshotManagerDiagnosticMetadata(
                 {{QStringLiteral("reason"), reason},
                  {QStringLiteral("activeRegionCaptureAgeMs"), ageText(startedAt_, now)},
                  {QStringLiteral("activeSelectionOverlayAgeMs"), ageText(presentedAt_, now)}}));
  // The new ID must come before the watchdogs are cancelled: cancelWatchdog queues their checks,
  // and the recovery check then finds its ID replaced and returns.
  screenshotStartupID_ = QUuid::createUuid();
  cancelWatchdog(startupWatchdog_);
  cancelWatchdog(recoveryWatchdog_);
  stopHeartbeat();
  dismissAndDropOverlay();
  releaseTransientCaptureState(false);
  setCapturing(false);
  startedAt_.reset();
  presentedAt_.reset();
  if (captureLifecycleHandler) captureLifecycleHandler(false);
}

void ScreenshotManager::armWatchdog(Watchdog& watchdog, std::chrono::milliseconds delay,
                                    WatchdogCheck check) {
  // A replaced wait is dropped without running its check, unlike in cancelWatchdog. The check is
  // stored as well as captured, because an early cancel still has to run it.
  watchdog.handle.cancel();
  watchdog.check = check;
  Clock* clock = services_.clock;
  watchdog.handle = DelayedCall::schedule(
      *clock, this, delay, [clock, check = std::move(check)] { check(clock->monotonic()); });
}

// A cancelled wait ends at once and runs the same check as one that ran out, one turn later,
// with the time it was cancelled at.
void ScreenshotManager::cancelWatchdog(Watchdog& watchdog) {
  if (watchdog.handle.isPending()) {
    watchdog.handle.cancel();
    QMetaObject::invokeMethod(
        this, [check = std::move(watchdog.check), at = services_.clock->monotonic()] { check(at); },
        Qt::QueuedConnection);
  }
  watchdog.handle = {};
  watchdog.check = {};
}

void ScreenshotManager::startScreenshotActiveSessionRecoveryWatchdog(
    const QUuid& startupID, std::chrono::milliseconds delay) {
  QPointer<ScreenshotManager> self(this);
  armWatchdog(recoveryWatchdog_, delay, [self, startupID](std::chrono::milliseconds) {
    if (!self || !self->isCurrent(startupID)) return;
    if (self->shouldRecoverActiveRegionCaptureSession()) {
      self->recoverActiveRegionCaptureSession(QStringLiteral("selection-overlay-idle-timeout"));
      return;
    }
    // Input moved the idle time on (or a press holds it): wait for what is left of it.
    if (!self->overlayController_ || !self->presentedAt_) return;
    // Waits for the rest of the stale age: 5000 ms gives 7000, while 11500 ms gives 500, raised to
    // 1000. The ID is passed on unchanged, so replacing the session ends the chain.
    const qint64 age = self->presentedAt_->msecsTo(self->services_.clock->now());
    self->startScreenshotActiveSessionRecoveryWatchdog(
        startupID, std::chrono::milliseconds(
                       std::max<qint64>(kStaleSessionAge.count() - age, kRecoveryRecheck.count())));
  });
}

void ScreenshotManager::startScreenshotMainThreadHeartbeat(const QString& context,
                                                           const QUuid& startupID) {
  // The old heartbeat is dropped before a new one is made; without a factory none runs.
  stopHeartbeat();
  if (services_.makeHeartbeat)
    heartbeat_ = services_.makeHeartbeat(context, startupID.toString(QUuid::WithoutBraces));
}

void ScreenshotManager::stopHeartbeat() {
  heartbeat_.reset();
}

// Leaves isCapturing_, the overlay and the start-up ID to the caller. As the ID may still be
// current, the queued recovery check can pass that test; it then finds both times reset and does
// nothing.
void ScreenshotManager::finishCaptureLifecycle() {
  cancelWatchdog(startupWatchdog_);
  cancelWatchdog(recoveryWatchdog_);
  stopHeartbeat();
  scheduleIdleRelease();
  startedAt_.reset();
  presentedAt_.reset();
  if (captureLifecycleHandler) captureLifecycleHandler(false);
}

void ScreenshotManager::releaseTransientCaptureState(bool keepingEditorWindow) {
  capturedImage_ = QImage();
  frozenScreenshots_.clear();
  selectedRect_ = QRectF();
  selectedDisplay_.reset();
  selectedSourceAppName_.reset();
  selectedSourceAppDisplayName_.reset();
  selectedSourceAppBundleId_.reset();
  // Dropping the editor here is what lets the session count as ended; with true it stays and keeps
  // the session active.
  if (!keepingEditorWindow) editorWindow_.reset();
}

void ScreenshotManager::dismissAndDropOverlay() {
  if (!overlayController_) return;
  SelectionOverlayController* controller = overlayController_;
  // Cleared first, so a call that comes back here during dismissOverlay finds nothing to do.
  // deleteLater keeps the controller alive until the event loop runs, which matters when the
  // request came from its own callback.
  overlayController_ = nullptr;
  controller->dismissOverlay();
  controller->deleteLater();
}

DiagnosticsMetadata
ScreenshotManager::screenshotManagerDiagnosticMetadata(const DiagnosticsMetadata& extra) const {
  QList<quint32> ids = frozenScreenshots_.keys();
  // QHash gives its keys in no fixed order; sorted, the same displays give the same text.
  std::sort(ids.begin(), ids.end());
  QStringList idTexts;
  for (quint32 id : ids)
    idTexts.append(QString::number(id));
  DiagnosticsMetadata md{
      {QStringLiteral("isCapturing"), diagnosticFlag(isCapturing_)},
      {QStringLiteral("hasOverlayController"), diagnosticFlag(!overlayController_.isNull())},
      {QStringLiteral("hasEditorWindow"), diagnosticFlag(editorWindow_ != nullptr)},
      {QStringLiteral("frozenDisplayCount"), QString::number(frozenScreenshots_.size())},
      {QStringLiteral("frozenDisplayIDs"), idTexts.join(QLatin1Char(','))},
      {QStringLiteral("hasSelectedDisplay"), diagnosticFlag(selectedDisplay_.has_value())},
      {QStringLiteral("hasCapturedImage"), diagnosticFlag(!capturedImage_.isNull())},
      {QStringLiteral("hasLongCaptureTask"), diagnosticFlag(false)},
      {QStringLiteral("hasLongProgressController"), diagnosticFlag(false)},
      {QStringLiteral("hasLongResultController"), diagnosticFlag(false)}};
  // An entry of extra replaces a field of the same name.
  for (auto it = extra.begin(); it != extra.end(); ++it)
    md.insert(it.key(), it.value());
  return md;
}

QString sanitizedCaptureSourceName(const std::optional<QString>& name) {
  if (!name) return QStringLiteral("Screenshot");
  QString text = text::trimmedWhitespaceAndNewlines(*name);
  static const QString removed = QStringLiteral("/:\\?%*|\"<> ");
  QString kept;
  // For example " A/B: C " becomes "ABC", while "/?" leaves nothing and becomes "Screenshot".
  for (QChar c : text)
    if (!removed.contains(c)) kept.append(c);
  return kept.isEmpty() ? QStringLiteral("Screenshot") : kept;
}

QString screenshotSourceName(const std::optional<QString>& name) {
  const QString trimmed = name ? text::trimmedWhitespaceAndNewlines(*name) : QString();
  return trimmed.isEmpty() ? QStringLiteral("Screenshot") : trimmed + QStringLiteral("_Screenshot");
}

} // namespace olvu
