/*
 * Builds the region-screenshot machinery on first demand and ties it to the running app.
 * configured() stores the context, and the first call that reaches manager() creates the platform,
 * translator, editor factory, capture and manager in that order and keeps them in one Parts
 * object, which later calls reuse. The parts hold raw pointers to each other and to services of
 * the context, so shuttingDown() destroys them together before it lets go of the context. The
 * colour mode and the translation language are read through callbacks at the time of use, so a
 * change to them needs no rebuild.
 */
#include "screenshot/feature/screenshot_capture_feature.h"

#include "diagnostics/main_thread_heartbeat.h"
#include "features/pinned/pinned_windows_feature.h"
#include "foundation/app_localization.h"
#include "foundation/worker_pool.h"
#include "lifecycle/app_context.h"
#include "platform/workspace.h"
#include "screenshot/capture/capture_diagnostics.h"
#include "screenshot/capture/capture_display.h"
#include "screenshot/capture/capture_failure_notice.h"
#include "screenshot/capture/capture_manager.h"
#include "screenshot/capture/screenshot_manager.h"
#include "screenshot/editor/editor_window.h"
#include "screenshot/translation/crop_recognition.h"
#include "screenshot/translation/offline_translator.h"
#include "ui/qt_modal_dialogs.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace olvu {

namespace {

// Ties the heartbeat to the object's lifetime: the constructor starts it and the destructor stops
// it, so the owner of the CaptureHeartbeat ends it by letting go of the object.
class AppHeartbeat final : public CaptureHeartbeat {
public:
  AppHeartbeat(const QString& context, const QString& startupID)
      : heartbeat_(context, [startupID] {
          // The ID is captured by value because this callback can run after the constructor's
          // reference argument is gone.
          return DiagnosticsMetadata{{QStringLiteral("startupID"), startupID}};
        }) {
    heartbeat_.start();
  }
  ~AppHeartbeat() override { heartbeat_.stop(); }

private:
  ScreenshotMainThreadHeartbeat heartbeat_;
};

// System gives no value, which leaves the scheme open instead of forcing light or dark.
std::optional<ScreenshotColorScheme> colorSchemeOf(QuickPasteColorMode mode) {
  switch (mode) {
  case QuickPasteColorMode::Light:
    return ScreenshotColorScheme::light;
  case QuickPasteColorMode::Dark:
    return ScreenshotColorScheme::dark;
  case QuickPasteColorMode::System:
    break;
  }
  return std::nullopt;
}

} // namespace

// Members are destroyed in reverse order, so the notice and the manager go first and the platform
// last. The manager points to capture, editors and dialogs, its pinImage callback uses pinned, and
// editors points to translator and platform. A new member belongs after everything it points to.
struct ScreenshotCaptureFeature::Parts {
  std::unique_ptr<ScreenshotPlatform> platform;
  QtModalDialogs dialogs;
  std::unique_ptr<OfflineTranslator> translator;
  std::unique_ptr<ScreenshotEditorWindowFactory> editors;
  // The screenshot's own pinned pictures: the same windows as the panel's pins, but a pin's
  // paste only leaves the picture on the clipboard.
  std::unique_ptr<PinnedImageController> pinned;
  std::unique_ptr<CaptureManager> capture;
  std::unique_ptr<ScreenshotManager> manager;
  // Says so when a capture could not start (made at the first failure).
  std::unique_ptr<CaptureFailureNotice> notice;
};

ScreenshotCaptureFeature::ScreenshotCaptureFeature() = default;

ScreenshotCaptureFeature::~ScreenshotCaptureFeature() = default;

void ScreenshotCaptureFeature::setAppHooks(AppHooks hooks) {
  hooks_ = std::move(hooks);
}

void ScreenshotCaptureFeature::configured(AppContext& context, const AppSettings&) {
  context_ = &context;
}

void ScreenshotCaptureFeature::warmedUp(AppContext&) {
  warmUp();
}

// After this a manager() call has no context to build from and trips its assertion in debug
// builds, so no capture may be requested any more.
void ScreenshotCaptureFeature::shuttingDown(AppContext&) {
  parts_.reset();
  context_ = nullptr;
}

void ScreenshotCaptureFeature::startCapture() {
  manager().startCapture();
}

void ScreenshotCaptureFeature::warmUp() {
  manager().warmUp();
}

void ScreenshotCaptureFeature::openScreenRecordingGuide() {
  if (hooks_.openScreenRecordingGuide) hooks_.openScreenRecordingGuide();
}

PinnedImageController& ScreenshotCaptureFeature::pinnedImages() {
  // Called for its side effect: parts_ is null until the manager has been made.
  manager();
  return *parts_->pinned;
}

namespace {

// The editor windows, with the translation of recognised text.
void makeEditors(ScreenshotCaptureFeature::Parts& p, AppContext& context) {
  Preferences* defaults = &context.defaults();
  // The factory keeps its own copy of these services, so canTranslate is settled once here, while
  // the two callbacks below run anew for each use.
  p.editors = std::make_unique<ScreenshotEditorWindowFactory>(EditorWindowServices{
      .dialogs = &p.dialogs,
      .pool = &workerPool(),
      .clock = &context.clock(),
      .windowSystem = &p.platform->editorWindows(),
      .canTranslate = p.translator->isAvailable(),
      .translation = {
          .translator = p.translator.get(),
          .recognize =
              [recognizer = p.platform->recognizer()](const QImage& image, const QString& target) {
                // The lambda shares ownership of the recognizer, so a recognition still running
                // keeps it alive.
                return recognizeCropForTranslation(recognizer, image, target);
              },
          .targetLanguage =
              [defaults] {
                // Reads the preference on each call, so a newly chosen language applies without
                // reopening anything.
                return AppLocalization::screenshotTranslationTargetLanguageIdentifier(*defaults);
              }}});
}

void makeCapture(ScreenshotCaptureFeature::Parts& p, AppContext& context) {
  AppContext* app = &context;
  p.capture = std::make_unique<CaptureManager>(CaptureManager::Services{
      .capture = &p.platform->grabs(),
      .permission = &p.platform->permission(),
      .windows = &p.platform->windows(),
      .displays =
          [app] {
            // Asked at call time, so displays plugged in later are seen; without a screens service
            // the list is empty.
            return app->screens() ? captureDisplays(*app->screens()) : QList<DisplayInfo>();
          },
      .clock = &context.clock(),
      .pool = &workerPool()});
}

ScreenshotManager::Services managerServices(ScreenshotCaptureFeature::Parts& p, AppContext& context,
                                            QPointer<ScreenshotCaptureFeature> self) {
  AppContext* app = &context;
  ScreenshotPlatform* platform = p.platform.get();
  ScreenshotManager::Services services{
      .capture = p.capture.get(),
      .diagnostics = &CaptureDiagnostics::shared(),
      .clock = &context.clock(),
      .editors = p.editors.get(),
      .dialogs = &p.dialogs,
      .pasteboard = context.pasteboard(),
      .pool = &workerPool(),
      .pointer = [] { return QPointF(QCursor::pos()); },
      .screenForDisplay = [platform](const DisplayInfo& d) { return platform->screenFor(d); },
      // Every display frozen: right without a compositor, and with one too.
      .isCompositing = {},
      .activateApplication = {},
      .openScreenRecordingGuide =
          [self] {
            // The QPointer turns null once the feature is destroyed, so a late call does nothing.
            if (self) self->openScreenRecordingGuide();
          },
      .makeHeartbeat =
          [](const QString& heartbeatContext, const QString& startupID) {
            return std::unique_ptr<CaptureHeartbeat>(new AppHeartbeat(heartbeatContext, startupID));
          },
      .frontmostApplication = [app] { return app->workspace().frontmostApplication(); },
      .ownProcessId = QCoreApplication::applicationPid(),
      .ownBundleId = context.ownBundleId(),
      .waitForDisplay = [platform] { platform->waitForDisplay(); }};
  return services;
}

} // namespace

ScreenshotManager& ScreenshotCaptureFeature::manager() {
  // Parts is filled in one go below, so its presence means the manager exists.
  if (parts_) return *parts_->manager;
  // configured() and setAppHooks() must both have run, since the context and the platform maker
  // have no fallback.
  Q_ASSERT(context_ && hooks_.makePlatform);
  AppContext& context = *context_;
  parts_ = std::make_unique<Parts>();
  Parts& p = *parts_;
  // The platform comes first because the editors, the capture and the manager's services all take
  // pointers or references from it; the translator likewise precedes the editors.
  p.platform = hooks_.makePlatform();
  p.translator = std::make_unique<OfflineTranslator>(workerPool());
  makeEditors(p, context);
  makeCapture(p, context);
  p.manager = std::make_unique<ScreenshotManager>(
      managerServices(p, context, QPointer<ScreenshotCaptureFeature>(this)));
  ScreenshotManager& m = *p.manager;
  // These two hooks are copied into the manager, so a later setAppHooks() does not change them.
  // The permission guide differs, as it is looked up in hooks_ on each call.
  m.captureSourceApplicationProvider = hooks_.captureSourceApplication;
  m.pasteTargetApplicationProvider = hooks_.pasteTargetApplication;
  m.preferredColorSchemeProvider = [app = &context]() -> std::optional<ScreenshotColorScheme> {
    return colorSchemeOf(app->settings().quickPasteColorMode());
  };
  // The result of feature() is dereferenced unchecked, so PinnedWindowsFeature has to be
  // registered before the first use of the manager.
  p.pinned = context.feature<PinnedWindowsFeature>()->makeController(p.platform->editorWindows());
  m.pinImage = [pinned = p.pinned.get()](const QImage& image, const QSize& pixelSize,
                                         const std::optional<QByteArray>& png,
                                         const QRectF& frame) {
    // A missing PNG is passed on as an empty byte array. The raw pinned pointer holds because the
    // manager, which owns this callback, is destroyed before the controller.
    pinned->pin(image, pixelSize, png.value_or(QByteArray()), frame, std::nullopt, frame.size());
  };
  // Runs after the pin controller and the callbacks above are in place, so the app may replace any
  // of them and may already call pinnedImages().
  if (hooks_.managerMade) hooks_.managerMade(m, *p.platform, p.dialogs);
  Clock* clock = &context.clock();
  // Capturing p by reference is sound because Parts lives on the heap and owns the manager that
  // stores this handler.
  m.failureNoticeHandler = [&p, clock](const QString& message) {
    if (!p.notice) p.notice = std::make_unique<CaptureFailureNotice>(*clock);
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    // screenAt() gives null when the pointer lies on no screen, such as in a gap between monitors.
    // With no primary screen either, the message is dropped.
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) p.notice->showMessage(message, screen->geometry());
  };
  return m;
}

} // namespace olvu
