/*
 * Shows one selection window per display, turns their events into the complete, cancel and
 * activity callbacks, and takes the windows down again. presentOverlay asks for the displays, and
 * showWindows then creates or borrows the windows, picks the one under the pointer as key window
 * and sets up two ways to catch Esc: an application-wide event filter and a keyboard grab.
 * windows_ is the shared state: an empty list means no overlay is up, which makes repeated cancels
 * harmless. A selection on a frozen display is reported at once, while one on a live display is
 * reported after the overlay has been dismissed.
 */
#include "screenshot/capture/selection_overlay_controller.h"

#include "screenshot/capture/capture_diagnostics.h"
#include "screenshot/capture/capture_manager.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace olvu {

namespace {

// Sorts first because a QSet has no fixed order, so the same ids give the same text: {7, 2}
// becomes "2,7", and an empty set gives an empty string.
QString idList(const QSet<quint32>& ids) {
  QList<quint32> sorted(ids.begin(), ids.end());
  std::sort(sorted.begin(), sorted.end());
  QStringList parts;
  for (quint32 id : sorted)
    parts.append(QString::number(id));
  return parts.join(QLatin1Char(','));
}

// Runs `call` on a later event-loop turn (a yield of the GUI thread) unless `context` is gone.
void afterYield(QObject* context, std::function<void()> call) {
  QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

// The retries after a refused first grab: 20 attempts, 25 ms apart, last about 500 ms in all.
constexpr int kKeyboardGrabAttempts = 20;
constexpr int kKeyboardGrabRetryMs = 25;

} // namespace

SelectionOverlayController::SelectionOverlayController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

// Cleans up without calling onSelectionCancel, so the owner gets no callback from a controller
// being destroyed.
SelectionOverlayController::~SelectionOverlayController() {
  if (localFilterInstalled_) qApp->removeEventFilter(this);
  releaseWindows();
}

// Hands pooled windows back for the next capture and deletes the others.
void SelectionOverlayController::releaseWindows() {
  // windows_ is emptied before the loop starts, so a call that re-enters the controller while a
  // window is being hidden finds no overlay.
  for (SelectionOverlayWindow* window : std::exchange(windows_, {})) {
    if (services_.windowPool) {
      services_.windowPool->giveBack(window);
      continue;
    }
    // Cleared before hiding, so the window cannot report events to a controller that is done with
    // it.
    window->setDelegate(nullptr);
    window->hideOverlay();
    // Possibly inside one of its own event handlers.
    window->deleteLater();
  }
}

void SelectionOverlayController::checkpoint(const QString& name,
                                            const DiagnosticsMetadata& metadata) const {
  if (services_.environment && services_.environment->diagnostics)
    services_.environment->diagnostics->checkpoint(name, metadata);
}

// Takes the frozen pictures by display id and calls done with an error, or with nullopt once the
// windows have been shown. If the controller is deleted before the displays arrive, done is not
// called.
void SelectionOverlayController::presentOverlay(
    const QHash<quint32, QImage>& frozen,
    std::function<void(std::optional<ScreenCaptureError>)> done) {
  frozenScreenshotDisplayIDs_ = QSet<quint32>(frozen.keyBegin(), frozen.keyEnd());
  checkpoint(QStringLiteral("selection-overlay-controller-present-begin"),
             {{QStringLiteral("frozenDisplayCount"), QString::number(frozen.size())},
              {QStringLiteral("frozenDisplayIDs"), idList(frozenScreenshotDisplayIDs_)}});
  QPointer<SelectionOverlayController> self(this);
  // Asks for the displays afresh instead of relying on the ids in frozen, because displays without
  // a frozen picture need a window as well.
  services_.capture->availableDisplays(
      this, [self, frozen, done](CaptureExpected<QList<DisplayInfo>> displays) {
        if (!self) return;
        if (!displays) {
          done(displays.error());
          return;
        }
        self->showWindows(*displays, frozen);
        done(std::nullopt);
      });
}

// Works in a fixed order: gather the windows, show them, install the Esc filter, choose the key
// window, grab the keyboard.
void SelectionOverlayController::showWindows(const QList<DisplayInfo>& displays,
                                             const QHash<quint32, QImage>& frozen) {
  const int screenCount = int(QGuiApplication::screens().size());
  checkpoint(QStringLiteral("selection-overlay-controller-displays-ready"),
             {{QStringLiteral("displayCount"), QString::number(displays.size())},
              {QStringLiteral("screenCount"), QString::number(screenCount)},
              {QStringLiteral("displays"), screenshotDiagnosticSummary(displays)}});
  for (const DisplayInfo& display : displays) {
    QScreen* screen = services_.screenForDisplay ? services_.screenForDisplay(display) : nullptr;
    // A display without a matching screen gets no window, so windows_ can be shorter than
    // displays.
    if (!screen) continue;
    // A frozen display's overlay paints every pixel.
    const bool opaque = frozen.contains(display.id);
    auto* window = services_.windowPool
                       ? services_.windowPool->take(screen, display, services_.environment, opaque)
                       : new SelectionOverlayWindow(screen, display, services_.environment, opaque);
    // Set for pooled windows too, since the delegate is the controller of the current capture and
    // not a lasting property of the window.
    window->setDelegate(this);
    if (frozen.contains(display.id)) window->setFrozenImage(frozen.value(display.id));
    windows_.append(window);
  }
  // Has to follow the loop: only now is it known which pooled windows this set of displays did not
  // take.
  if (services_.windowPool) services_.windowPool->dropUnused();
  checkpoint(QStringLiteral("selection-overlay-controller-windows-created"),
             {{QStringLiteral("windowCount"), QString::number(windows_.size())},
              {QStringLiteral("displayCount"), QString::number(displays.size())}});
  if (services_.activateApplication) services_.activateApplication();
  for (SelectionOverlayWindow* window : windows_)
    window->showOverlay();
  checkpoint(QStringLiteral("selection-overlay-controller-windows-shown"),
             {{QStringLiteral("windowCount"), QString::number(windows_.size())}});

  // Esc inside Olvu: the application-wide filter swallows it.
  qApp->installEventFilter(this);
  localFilterInstalled_ = true;

  const QPointF pointer = services_.pointer ? services_.pointer() : QPointF();
  SelectionOverlayWindow* key = nullptr;
  // The first window whose frame holds the pointer becomes key. With frames starting at x = 0 and
  // x = 1920, both 1920 wide and 1080 high, a pointer at (2000, 500) picks the second. If none
  // matches, the first window is used; with no windows key stays null and nothing is grabbed.
  for (SelectionOverlayWindow* window : windows_)
    if (!key && window->displayInfo().frame.contains(pointer)) key = window;
  if (!key && !windows_.isEmpty()) key = windows_.front();
  keyWindow_ = key;
  if (key) {
    key->raise();
    key->activateWindow();
    key->setFocus();
  }
  const QString keyID = key ? QString::number(key->displayInfo().id) : QStringLiteral("nil");
  const QString mouse = diagnosticPointText(pointer);
  checkpoint(QStringLiteral("selection-overlay-controller-key-window-set"),
             {{QStringLiteral("windowCount"), QString::number(windows_.size())},
              {QStringLiteral("mouseLocation"), mouse},
              {QStringLiteral("keyDisplayID"), keyID}});
  // Esc typed while another client has the focus: a real keyboard grab on the key overlay.
  keyboardGrabbed_ =
      key && key->windowHandle() && key->windowHandle()->setKeyboardGrabEnabled(true);
  if (key && !keyboardGrabbed_) grabKeyboard(key, kKeyboardGrabAttempts);
  // Records the grab state of this moment; hasGlobalKeyMonitor reads false here even if a later
  // retry succeeds.
  checkpoint(QStringLiteral("selection-overlay-interactive"),
             {{QStringLiteral("windowCount"), QString::number(windows_.size())},
              {QStringLiteral("mouseLocation"), mouse},
              {QStringLiteral("keyDisplayID"), keyID},
              {QStringLiteral("hasLocalKeyMonitor"), diagnosticFlag(localFilterInstalled_)},
              {QStringLiteral("hasGlobalKeyMonitor"), diagnosticFlag(keyboardGrabbed_)}});
}

// The server refuses a grab until the window is viewable; the map is on its way.
void SelectionOverlayController::grabKeyboard(SelectionOverlayWindow* window, int attemptsLeft) {
  if (attemptsLeft <= 0) return;
  QPointer<SelectionOverlayWindow> target(window);
  // The controller is the timer's context, so a pending retry disappears with it and capturing
  // this is sound.
  QTimer::singleShot(kKeyboardGrabRetryMs, this, [this, target, attemptsLeft] {
    // The weak pointer alone is not enough: a pooled window can outlive its overlay, so the window
    // must also still be in windows_ before it may take the keyboard.
    if (!target || !windows_.contains(target.data()) || keyboardGrabbed_) return;
    keyboardGrabbed_ =
        target->windowHandle() && target->windowHandle()->setKeyboardGrabEnabled(true);
    if (!keyboardGrabbed_) grabKeyboard(target, attemptsLeft - 1);
  });
}

// Can be called repeatedly: the flags and lists it works on are reset, so a second call finds
// nothing to release. No callback is sent; callers that owe one send it themselves.
void SelectionOverlayController::dismissOverlay() {
  checkpoint(QStringLiteral("selection-overlay-controller-dismiss"),
             {{QStringLiteral("windowCount"), QString::number(windows_.size())},
              {QStringLiteral("hasLocalKeyMonitor"), diagnosticFlag(localFilterInstalled_)},
              {QStringLiteral("hasGlobalKeyMonitor"), diagnosticFlag(keyboardGrabbed_)}});
  if (localFilterInstalled_) qApp->removeEventFilter(this);
  localFilterInstalled_ = false;
  keyboardGrabbed_ = false;
  releaseWindows();
  frozenScreenshotDisplayIDs_.clear();
}

void SelectionOverlayController::cancelOverlayIfNeeded() {
  // With no windows up there is nothing to cancel, so a second request does not produce a second
  // cancel callback.
  if (windows_.isEmpty()) return;
  checkpoint(QStringLiteral("selection-overlay-controller-cancel-requested"),
             {{QStringLiteral("windowCount"), QString::number(windows_.size())}});
  selectionOverlayDidCancel();
}

// False when no overlay is up, as the list is then empty.
bool SelectionOverlayController::hasActivePress() const {
  return std::any_of(windows_.begin(), windows_.end(),
                     [](const SelectionOverlayWindow* w) { return w->isPressActive(); });
}

void SelectionOverlayController::selectionOverlayDidSelect(
    const QRectF& rect, const DisplayInfo& display,
    const std::optional<CaptureSourceApplicationInfo>& app) {
  // Read before any dismissal, because dismissOverlay clears this set.
  const bool hasFrozenImage = frozenScreenshotDisplayIDs_.contains(display.id);
  DiagnosticsMetadata metadata = screenshotDiagnosticMetadata(display);
  metadata[QStringLiteral("selectionRect")] = diagnosticRectText(rect);
  metadata[QStringLiteral("hasFrozenImage")] = diagnosticFlag(hasFrozenImage);
  metadata[QStringLiteral("hasSourceAppInfo")] = diagnosticFlag(app.has_value());
  checkpoint(QStringLiteral("selection-overlay-controller-selection-callback"), metadata);
  if (hasFrozenImage) {
    // The picture already exists, so the overlay may stay visible; taking it down is left to the
    // receiver.
    if (onSelectionComplete) onSelectionComplete(rect, display, app);
    return;
  }
  // Without a frozen picture the screen still has to be captured live, so the overlay goes first
  // and the callback waits a turn of the event loop. The lambda copies its arguments, as the
  // caller's may be gone by then.
  dismissOverlay();
  QPointer<SelectionOverlayController> self(this);
  afterYield(this, [self, rect, display, app] {
    if (self && self->onSelectionComplete) self->onSelectionComplete(rect, display, app);
  });
}

void SelectionOverlayController::selectionOverlayDidCancel() {
  checkpoint(QStringLiteral("selection-overlay-controller-cancel-callback"),
             {{QStringLiteral("windowCount"), QString::number(windows_.size())}});
  // The overlay goes down at once, but the callback waits for a later turn, so the receiver does
  // not run inside the window or key event that caused the cancel.
  dismissOverlay();
  QPointer<SelectionOverlayController> self(this);
  afterYield(this, [self] {
    if (self && self->onSelectionCancel) self->onSelectionCancel();
  });
}

// Passed on synchronously for each report, pointer moves included, so the receiver should do
// little work.
void SelectionOverlayController::selectionOverlayInputActivity() {
  if (onInputActivity) onInputActivity();
}

bool SelectionOverlayController::eventFilter(QObject* watched, QEvent* event) {
  // Acts on the press of Esc while an overlay is up. Returning true keeps the key from its target;
  // other events, and Esc without an overlay, go on as usual.
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !windows_.isEmpty()) {
    cancelOverlayIfNeeded();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

} // namespace olvu
