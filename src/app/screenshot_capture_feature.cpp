/*
 * Builds the region-capture stack for one model the first time it is needed, then passes captures,
 * warm-up and pins on to it. Everything but the permission guide goes through manager(), which
 * creates Parts, connects its members in order of dependency and returns the same
 * ScreenshotManager from then on. The members point to each other with raw pointers, so they live
 * in one Parts object and go with the feature. What the manager needs from the model reaches it as
 * callbacks that hold the model through a QPointer.
 */
#include "app/screenshot_capture_feature.h"
#include "app/screen_capture_hooks.h"

#include "app/app_model.h"
#include "app/frontmost_application_tracker.h"
#include "app/long_screenshot_installer.h"
#include "app/paste_automation.h"
#include "app/paste_automation_windows_installer.h"
#include "diagnostics/main_thread_heartbeat.h"
#include "features/pinned/pinned_windows_feature.h"
#include "foundation/app_interface_language.h"
#include "foundation/app_localization.h"
#include "foundation/worker_pool.h"
#include "platform/linux/qt_screens.h"
#include "platform/linux/tesseract_text_recognizer.h"
#include "platform/linux/x11_display_sync.h"
#include "platform/linux/x11_panel_window_system.h"
#include "platform/linux/x11_permission_service.h"
#include "platform/linux/x11_window_list.h"
#include "platform/linux/xcb_screen_capture.h"
#include "quickpaste/commands/paste_automation_gate.h"
#include "screenshot/capture/capture_diagnostics.h"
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
#include <QScreen>

namespace olvu {

namespace {

// The heartbeat runs exactly as long as this object lives: the constructor starts it and the
// destructor stops it, so whoever owns the CaptureHeartbeat ends the beats by destroying it.
class AppHeartbeat final : public CaptureHeartbeat {
public:
  AppHeartbeat(const QString& context, const QString& startupID)
      : heartbeat_(context, [startupID] {
          // The id is captured by value, so the metadata does not depend on the caller's string.
          return DiagnosticsMetadata{{QStringLiteral("startupID"), startupID}};
        }) {
    heartbeat_.start();
  }
  ~AppHeartbeat() override { heartbeat_.stop(); }

private:
  ScreenshotMainThreadHeartbeat heartbeat_;
};

QScreen* screenFor(const DisplayInfo& display) {
  return QtScreens::screenFor(display.id);
}

// Light and Dark map to their fixed schemes. System names neither, so it gives nullopt, and a
// value outside the enum falls through to the same answer.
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

// Members are destroyed in reverse order: the notice first, then the manager, the capture and the
// pins, then the editors and the translator they point to, and the X11 services last. A new member
// belongs below everything it holds a pointer to.
struct ScreenshotCaptureFeature::Parts {
  XcbScreenCapture grabs;
  X11WindowList windows;
  X11PermissionService permission;
  QtModalDialogs dialogs;
  X11PanelWindowSystem editorWindows;
  // Shared because the recognise closure given to the editors holds a reference of its own.
  std::shared_ptr<const TextRecognizer> recognizer;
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

// Searches the model's direct children before making one, which keeps it to one feature per model.
// The new object needs no owner here: the constructor makes it a child of the model, which deletes
// it.
ScreenshotCaptureFeature& ScreenshotCaptureFeature::of(AppModel& model) {
  if (auto* feature =
          model.findChild<ScreenshotCaptureFeature*>(QString(), Qt::FindDirectChildrenOnly))
    return *feature;
  return *new ScreenshotCaptureFeature(model);
}

ScreenshotCaptureFeature::ScreenshotCaptureFeature(AppModel& model)
    : QObject(&model), model_(&model) {}

// Defined here because unique_ptr needs the complete Parts type to delete it, and the header only
// declares it.
ScreenshotCaptureFeature::~ScreenshotCaptureFeature() = default;

void ScreenshotCaptureFeature::startCapture() {
  manager().startCapture();
}

void ScreenshotCaptureFeature::warmUp() {
  manager().warmUp();
}

// Does not call manager(), so showing the guide builds no capture parts. Nothing happens when the
// model is gone or has no paste gate.
void ScreenshotCaptureFeature::openScreenRecordingGuide() {
  if (PasteAutomationGate* gate = model_ ? model_->pasteAutomation().gate() : nullptr)
    presentScreenRecordingGuide(gate->windows());
}

PinnedImageController& ScreenshotCaptureFeature::pinnedImages() {
  // Called for its side effect: parts_ is null until the first build, and the build sets the
  // pinned controller before it returns.
  manager();
  return *parts_->pinned;
}

namespace {

// The editor windows, with the translation of recognised text.
void makeEditors(ScreenshotCaptureFeature::Parts& p, QPointer<AppModel> model) {
  // The translator must exist before this runs, since its pointer is handed over and its
  // availability is read once, here, for canTranslate.
  QPointer<AppModel> weakModel = model;
  p.editors = std::make_unique<ScreenshotEditorWindowFactory>(EditorWindowServices{
      .dialogs = &p.dialogs,
      .pool = &workerPool(),
      .clock = &model->clock(),
      .windowSystem = &p.editorWindows,
      .canTranslate = p.translator->isAvailable(),
      .translation = {
          .translator = p.translator.get(),
          .recognize =
              [recognizer = p.recognizer](const QImage& image, const QString& target) {
                return recognizeCropForTranslation(recognizer, image, target);
              },
          .targetLanguage =
              [weakModel] {
                // Read from the settings each time a target is asked for, so a language changed
                // meanwhile counts for the next request. Without the model the target is English.
                return weakModel ? AppLocalization::screenshotTranslationTargetLanguageIdentifier(
                                       weakModel->defaults())
                                 : QStringLiteral("en");
              }}});
}

// The capture gets pointers to the grabs, the permission and the window list inside p, so p has to
// outlive it; it does, as p owns the capture.
void makeCapture(ScreenshotCaptureFeature::Parts& p, QPointer<AppModel> model) {
  p.capture = std::make_unique<CaptureManager>(CaptureManager::Services{
      .capture = &p.grabs,
      .permission = &p.permission,
      .windows = &p.windows,
      .displays =
          [model] {
            // The list is rebuilt from the model's screens at each call, and is empty when the
            // model has none.
            return model->screens() ? captureDisplays(*model->screens()) : QList<DisplayInfo>();
          },
      .clock = &model->clock(),
      .pool = &workerPool()});
}

// Runs after makeEditors and makeCapture: the pointers to the editors and the capture are copied
// here, and a null copied now would stay null in the manager.
ScreenshotManager::Services managerServices(ScreenshotCaptureFeature::Parts& p,
                                            QPointer<AppModel> model,
                                            QPointer<ScreenshotCaptureFeature> self) {
  ScreenshotManager::Services services{
      .capture = p.capture.get(),
      .diagnostics = &CaptureDiagnostics::shared(),
      .clock = &model->clock(),
      .editors = p.editors.get(),
      .dialogs = &p.dialogs,
      .pasteboard = model->pasteboard(),
      .pool = &workerPool(),
      .pointer = [] { return QPointF(QCursor::pos()); },
      .screenForDisplay = screenFor,
      // Every display frozen: right without a compositor, and with one too.
      .isCompositing = {},
      .activateApplication = {},
      .openScreenRecordingGuide =
          [self] {
            // The feature is held weakly, so a request that comes after it is gone does nothing.
            if (self) self->openScreenRecordingGuide();
          },
      .makeHeartbeat =
          [](const QString& context, const QString& startupID) {
            return std::unique_ptr<CaptureHeartbeat>(new AppHeartbeat(context, startupID));
          },
      .frontmostApplication = [model] { return model->workspace().frontmostApplication(); },
      .ownProcessId = QCoreApplication::applicationPid(),
      .ownBundleId = model->ownBundleId(),
      .waitForDisplay = waitForQtX11Server};
  return services;
}

} // namespace

// The first call builds everything and needs a living model. The recogniser and translator come
// before the editors that use them, the editors and capture before the manager that takes their
// pointers, and the handlers last, once there is a manager to put them on. Nothing run during the
// build may call manager() again, because parts_ is already set while its manager is still null.
ScreenshotManager& ScreenshotCaptureFeature::manager() {
  if (parts_) return *parts_->manager;
  QPointer<AppModel> model = model_;
  parts_ = std::make_unique<Parts>();
  Parts& p = *parts_;
  p.recognizer = std::make_shared<TesseractTextRecognizer>();
  p.translator = std::make_unique<OfflineTranslator>(workerPool());
  makeEditors(p, model);
  makeCapture(p, model);
  p.manager = std::make_unique<ScreenshotManager>(
      managerServices(p, model, QPointer<ScreenshotCaptureFeature>(this)));
  ScreenshotManager& m = *p.manager;
  QPointer<AppModel> weak(model);
  // Both application lookups run when the manager asks, not now, because the frontmost application
  // changes between captures.
  m.captureSourceApplicationProvider = [weak] {
    return weak ? weak->frontmost().resolveClipboardSourceApplication() : std::nullopt;
  };
  m.pasteTargetApplicationProvider = [weak] {
    return weak ? weak->frontmost().resolvePasteTargetApplication() : std::nullopt;
  };
  m.preferredColorSchemeProvider = [weak]() -> std::optional<ScreenshotColorScheme> {
    return weak ? colorSchemeOf(weak->quickPasteColorMode()) : std::nullopt;
  };
  p.pinned = model->feature<PinnedWindowsFeature>()->makeController(p.editorWindows);
  // The controller is captured as a raw pointer, which holds because the manager and the pins
  // share one Parts and the manager is destroyed first. An image without PNG bytes is passed on
  // with an empty array.
  m.pinImage = [pinned = p.pinned.get()](const QImage& image, const QSize& pixelSize,
                                         const std::optional<QByteArray>& png,
                                         const QRectF& frame) {
    pinned->pin(image, pixelSize, png.value_or(QByteArray()), frame, std::nullopt, frame.size());
  };
  // The three functions are copied into the manager and carry their own weak pointer to the model,
  // so this local may go out of scope.
  const ScreenCaptureHooks hooks = screenCaptureHooks(*model);
  m.startQuickPasteOCRHandler = hooks.startQuickPasteOCR;
  m.didWriteOwnPasteboardContent = hooks.didWriteOwnPasteboardContent;
  m.captureLifecycleHandler = hooks.captureLifecycle;
  installLongScreenshot(m, *model, p.editorWindows, p.grabs, p.dialogs);
  // Takes p by reference, which stays valid because p is the heap object that owns the manager and
  // so this handler. The notice is kept after the first failure and used again for later ones.
  m.failureNoticeHandler = [&p, model](const QString& message) {
    if (!p.notice) p.notice = std::make_unique<CaptureFailureNotice>(model->clock());
    // No screen is found when the pointer lies in a gap between monitors, so the primary screen
    // stands in. With no screen at all the message is dropped.
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) p.notice->showMessage(message, screen->geometry());
  };
  return m;
}

// Makes the feature if no capture has yet, and through warmUp() builds the whole stack, so the
// first hot key does not have to.
void ScreenshotCaptureWarmUp::warmedUp(AppContext&) {
  ScreenshotCaptureFeature::of(boundModel()).warmUp();
}

} // namespace olvu
