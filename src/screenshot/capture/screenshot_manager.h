#pragma once

#include "foundation/delayed_call.h"
#include "platform/workspace.h"
#include "screenshot/capture/screenshot_editor.h"
#include "screenshot/capture/selection_overlay_controller.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QScreen;

namespace olvu {

class CaptureDiagnostics;
class CaptureManager;
class Clock;
class ModalDialogs;
class Pasteboard;
class WorkerPool;

// The main-thread heartbeat of one phase of a capture (stopped when dropped).
class CaptureHeartbeat {
public:
  virtual ~CaptureHeartbeat() = default;
};

// The source texts of a screenshot, as they were when its editor opened.
struct ScreenshotSourceTexts {
  std::optional<QString> appName;        // file-name safe
  std::optional<QString> appDisplayName; // as shown
  std::optional<QString> appBundleId;
};

// The one owner of every screenshot session: the region capture from its start to the
// editor (or its cancel), its watchdogs and heartbeat, and what becomes of a finished
// screenshot (pasteboard, text recognition, pin). GUI thread; grabs and PNG encoding run on
// workers. Every asynchronous step of a start-up carries its start-up ID and acts only while
// it is still the current one.
class ScreenshotManager final : public QObject {
  Q_OBJECT
public:
  struct Services {
    CaptureManager* capture = nullptr;
    CaptureDiagnostics* diagnostics = nullptr;
    Clock* clock = nullptr;
    ScreenshotEditorFactory* editors = nullptr;
    ModalDialogs* dialogs = nullptr;
    Pasteboard* pasteboard = nullptr;
    WorkerPool* pool = nullptr;
    // The pointer in Qt's global space.
    std::function<QPointF()> pointer;
    std::function<QScreen*(const DisplayInfo&)> screenForDisplay;
    // With a compositor the overlays can be see-through: only the display under the pointer
    // is frozen. Without one every display is.
    std::function<bool()> isCompositing;
    std::function<void()> activateApplication;
    // The screen-recording guide beside the system settings ("打开系统设置").
    std::function<void()> openScreenRecordingGuide;
    std::function<std::unique_ptr<CaptureHeartbeat>(const QString& context,
                                                    const QString& startupID)>
        makeHeartbeat;
    std::function<std::optional<RunningApplication>()> frontmostApplication;
    qint64 ownProcessId = 0;
    QString ownBundleId;
    // Returns once the display server has read what the GUI thread sent it (overlays painted
    // in tiles wait for it between tiles); none where it reads at once.
    std::function<void()> waitForDisplay;
  };

  explicit ScreenshotManager(Services services, QObject* parent = nullptr);
  ~ScreenshotManager() override;

  // Hooks the app model sets; each may be empty.
  std::function<std::optional<RunningApplication>()> captureSourceApplicationProvider;
  std::function<std::optional<RunningApplication>()> pasteTargetApplicationProvider;
  std::function<void(bool)> captureLifecycleHandler;
  // A start-up that gave up (its time limit, a failed grab) leaves nothing on screen: its
  // text goes here too, to be shown (none: only `errorMessage` holds it).
  std::function<void(const QString& message)> failureNoticeHandler;
  std::function<void(const QByteArray& png, const QString& sourceName,
                     const std::optional<QString>& appName, const std::optional<QString>& bundleId)>
      startQuickPasteOCRHandler;
  std::function<void(int changeCount)> didWriteOwnPasteboardContent;
  std::function<std::optional<ScreenshotColorScheme>()> preferredColorSchemeProvider;
  // The manager's pinned-image controller (none: pinning shows nothing).
  std::function<void(const QImage&, const QSize& pixelSize, const std::optional<QByteArray>& png,
                     const QRectF& preferredFrame)>
      pinImage;
  // The long screenshot (none: the session ends).
  std::function<void(const QRectF& selection, const DisplayInfo& display,
                     const ScreenshotSourceTexts& texts)>
      beginLongScreenshot;

  // Session lifecycle.
  // Readies what the first capture would otherwise do for the first time while the user
  // waits, without holding a display-sized buffer: the overlay's fonts and glyphs, and a
  // small grab (the grabs' X connection). The display-sized buffers are made by the capture,
  // the overlay windows' while the grabs run. Nothing when the permission is missing or a
  // session is active.
  void warmUp();
  // Frees the kept overlay windows and grab buffers unless a session is active: an app that
  // sits idle does not hold twice the desktop's bytes. Runs by itself once no capture started
  // or ended for `kIdleRelease`; the next capture makes them again.
  void releaseIdleBuffers();
  static constexpr std::chrono::milliseconds kIdleRelease{60000};
  // Buffers of a desktop this large (its frozen displays together; twice this is kept, the
  // grab's and the overlay windows') go soon after the session ends: an 8000 x 4000 screen
  // would otherwise hold a quarter of a gigabyte through the idle minute.
  static constexpr qint64 kLargeDesktopBytes = 48LL * 1024 * 1024;
  static constexpr std::chrono::milliseconds kLargeIdleRelease{3000};
  // How long the session's own start-up may take before it gives up, counted again from
  // the grab's end; the grab has its own, longer limit.
  static constexpr std::chrono::milliseconds kStartupTimeout{6000};
  static constexpr std::chrono::milliseconds kGrabTimeout{12000};
  void startCapture();
  bool isScreenshotSessionActive() const;
  bool shouldRecoverActiveRegionCaptureSession() const;
  void recoverActiveRegionCaptureSession(const QString& reason);
  void finishCaptureLifecycle();
  void releaseTransientCaptureState(bool keepingEditorWindow);
  DiagnosticsMetadata
  screenshotManagerDiagnosticMetadata(const DiagnosticsMetadata& extra = {}) const;

  // Hand-off.
  void handleRegionSelected(const QRectF& rect, const DisplayInfo& display,
                            const std::optional<CaptureSourceApplicationInfo>& sourceAppInfo);
  std::optional<CaptureSourceApplicationInfo>
  resolvedCaptureSourceApplication(const std::optional<CaptureSourceApplicationInfo>& given) const;
  void showEditor();
  void cancelCapture();
  void handleScreenRecordingPermissionDenied();

  // Results. `done` (optional) gets the PNG bytes, none when encoding failed.
  void persistScreenshot(const QImage& image, bool openQuickPasteOCR,
                         const ScreenshotSourceTexts& texts,
                         std::function<void(std::optional<QByteArray>)> done = {});
  void saveScreenshot(const QImage& image, const ScreenshotSourceTexts& texts);
  void saveScreenshotAndOpenQuickPasteOCR(const QImage& image, const ScreenshotSourceTexts& texts);
  void saveScreenshotAndPin(const QImage& image, const QRectF& preferredFrame,
                            const QSize& pixelSize, const ScreenshotSourceTexts& texts);

  // State, for views and tests.
  bool isCapturing() const { return isCapturing_; }
  const std::optional<QString>& errorMessage() const { return errorMessage_; }
  bool isShowingPermissionAlert() const { return isShowingPermissionAlert_; }
  SelectionOverlayController* overlayController() const { return overlayController_; }
  const std::shared_ptr<ScreenshotEditor>& editorWindow() const { return editorWindow_; }
  const QImage& capturedImage() const { return capturedImage_; }
  QRectF selectedRect() const { return selectedRect_; }
  const std::optional<DisplayInfo>& selectedDisplay() const { return selectedDisplay_; }
  ScreenshotSourceTexts selectedSourceTexts() const {
    return {selectedSourceAppName_, selectedSourceAppDisplayName_, selectedSourceAppBundleId_};
  }
  const QHash<quint32, Screenshot>& frozenScreenshots() const { return frozenScreenshots_; }
  const SelectionOverlayWindowPool& overlayWindowPool() const { return *windowPool_; }
  QUuid screenshotStartupID() const { return screenshotStartupID_; }
  std::optional<QDateTime> activeRegionCaptureStartedAt() const { return startedAt_; }
  std::optional<QDateTime> activeSelectionOverlayPresentedAt() const { return presentedAt_; }

Q_SIGNALS:
  void capturingChanged(bool capturing);
  void errorMessageChanged();

private:
  // A check gets the monotonic time its wait ended at: ran out, or cancelled.
  using WatchdogCheck = std::function<void(std::chrono::milliseconds endedAt)>;
  struct Watchdog {
    DelayedCall::Handle handle;
    WatchdogCheck check;
  };
  void armWatchdog(Watchdog& watchdog, std::chrono::milliseconds delay, WatchdogCheck check);
  void cancelWatchdog(Watchdog& watchdog);
  void startScreenshotActiveSessionRecoveryWatchdog(
      const QUuid& startupID, std::chrono::milliseconds delay = std::chrono::milliseconds(12000));
  void startScreenshotMainThreadHeartbeat(const QString& context, const QUuid& startupID);
  void stopHeartbeat();
  // (Re)starts the idle time after which the kept buffers are freed.
  void scheduleIdleRelease();

  // Start-up (the flow's steps, each after its asynchronous answer).
  void startRegionCapture();
  // The start-up's limit from now: `limit` for the step under way.
  void armStartupWatchdog(const QUuid& startupID, std::chrono::milliseconds limit);
  void startupWatchdogFired(const QUuid& startupID, std::chrono::milliseconds startedAt,
                            std::chrono::milliseconds endedAt, std::chrono::milliseconds limit);
  bool isCurrent(const QUuid& startupID) const { return screenshotStartupID_ == startupID; }
  struct Startup;
  void startupCheckPermission(std::shared_ptr<Startup> s);
  void startupListDisplays(std::shared_ptr<Startup> s);
  void startupFreeze(std::shared_ptr<Startup> s);
  void warmOverlayWindows(std::shared_ptr<Startup> s);
  void startupPresent(std::shared_ptr<Startup> s);
  void startupFailed(const std::shared_ptr<Startup>& s, const ScreenCaptureError& error);

  void setCapturing(bool capturing);
  void setErrorMessage(std::optional<QString> message);
  void dismissAndDropOverlay();
  void fallbackCapture(const QRectF& rect, const DisplayInfo& display,
                       const std::optional<CaptureSourceApplicationInfo>& app,
                       const QUuid& startupID);
  void setSourceFields(const std::optional<CaptureSourceApplicationInfo>& app);
  void checkpoint(const QString& name, const DiagnosticsMetadata& metadata) const;
  void event(const QString& name, const DiagnosticsMetadata& metadata = {}) const;
  QString localized(const QString& key) const;

  Services services_;
  bool isCapturing_ = false;
  QImage capturedImage_;
  std::optional<QString> errorMessage_;
  bool isShowingPermissionAlert_ = false;
  QPointer<SelectionOverlayController> overlayController_;
  std::shared_ptr<ScreenshotEditor> editorWindow_;
  QRectF selectedRect_;
  std::optional<DisplayInfo> selectedDisplay_;
  std::optional<QString> selectedSourceAppName_;
  std::optional<QString> selectedSourceAppDisplayName_;
  std::optional<QString> selectedSourceAppBundleId_;
  QHash<quint32, Screenshot> frozenScreenshots_;
  QUuid screenshotStartupID_ = QUuid::createUuid();
  Watchdog startupWatchdog_;
  Watchdog recoveryWatchdog_;
  std::unique_ptr<CaptureHeartbeat> heartbeat_;
  std::optional<QDateTime> startedAt_;
  std::optional<QDateTime> presentedAt_;
  // The overlay windows, made ahead and kept for the next capture.
  SelectionOverlayWindowPool* windowPool_ = nullptr;
  DelayedCall::Handle idleRelease_;
  // The last capture froze a desktop of `kLargeDesktopBytes` or more.
  bool holdsLargeBuffers_ = false;
};

// The file-name word of a source application: trimmed, the characters / : \ ? % * | " < >
// and space removed; "Screenshot" when nothing is left.
QString sanitizedCaptureSourceName(const std::optional<QString>& name);
// The source name of a stored screenshot: "<name>_Screenshot", or "Screenshot".
QString screenshotSourceName(const std::optional<QString>& sanitizedName);

} // namespace olvu
