#include "app/screenshot_capture_feature.h"

#include "app/app_model.h"
#include "diagnostics/main_thread_heartbeat.h"
#include "foundation/worker_pool.h"
#include "platform/linux/qt_screens.h"
#include "platform/linux/x11_panel_window_system.h"
#include "platform/linux/x11_permission_service.h"
#include "platform/linux/x11_window_list.h"
#include "platform/linux/xcb_screen_capture.h"
#include "screenshot/capture/capture_diagnostics.h"
#include "screenshot/capture/capture_manager.h"
#include "screenshot/capture/screenshot_manager.h"
#include "screenshot/editor/editor_window.h"
#include "ui/qt_modal_dialogs.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace olvu {

namespace {

class AppHeartbeat final : public CaptureHeartbeat {
public:
  AppHeartbeat(const QString& context, const QString& startupID)
      : heartbeat_(context, [startupID] {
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

struct ScreenshotCaptureFeature::Parts {
  XcbScreenCapture grabs;
  X11WindowList windows;
  X11PermissionService permission;
  QtModalDialogs dialogs;
  X11PanelWindowSystem editorWindows;
  std::unique_ptr<ScreenshotEditorWindowFactory> editors;
  std::unique_ptr<CaptureManager> capture;
  std::unique_ptr<ScreenshotManager> manager;
};

ScreenshotCaptureFeature& ScreenshotCaptureFeature::of(AppModel& model) {
  if (auto* feature =
          model.findChild<ScreenshotCaptureFeature*>(QString(), Qt::FindDirectChildrenOnly))
    return *feature;
  return *new ScreenshotCaptureFeature(model);
}

ScreenshotCaptureFeature::ScreenshotCaptureFeature(AppModel& model)
    : QObject(&model), model_(&model) {}

ScreenshotCaptureFeature::~ScreenshotCaptureFeature() = default;

void ScreenshotCaptureFeature::startCapture() {
  manager().startCapture();
}

ScreenshotManager& ScreenshotCaptureFeature::manager() {
  if (parts_) return *parts_->manager;
  AppModel* model = model_;
  parts_ = std::make_unique<Parts>();
  Parts& p = *parts_;
  p.editors = std::make_unique<ScreenshotEditorWindowFactory>(
      EditorWindowServices{.dialogs = &p.dialogs,
                           .pool = &workerPool(),
                           .clock = &model->clock(),
                           .windowSystem = &p.editorWindows,
                           .canTranslate = false});
  p.capture = std::make_unique<CaptureManager>(CaptureManager::Services{
      .capture = &p.grabs,
      .permission = &p.permission,
      .windows = &p.windows,
      .displays =
          [model] {
            return model->screens() ? captureDisplays(*model->screens()) : QList<DisplayInfo>();
          },
      .clock = &model->clock(),
      .pool = &workerPool()});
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
      .openScreenRecordingGuide = {},
      .makeHeartbeat =
          [](const QString& context, const QString& startupID) {
            return std::unique_ptr<CaptureHeartbeat>(new AppHeartbeat(context, startupID));
          },
      .frontmostApplication = [model] { return model->workspace().frontmostApplication(); },
      .ownProcessId = QCoreApplication::applicationPid(),
      .ownBundleId = model->ownBundleId()};
  p.manager = std::make_unique<ScreenshotManager>(std::move(services));
  ScreenshotManager& m = *p.manager;
  QPointer<AppModel> weak(model);
  m.captureSourceApplicationProvider = [weak] {
    return weak ? weak->resolveClipboardSourceApplication() : std::nullopt;
  };
  m.pasteTargetApplicationProvider = [weak] {
    return weak ? weak->resolvePasteTargetApplication() : std::nullopt;
  };
  m.preferredColorSchemeProvider = [weak]() -> std::optional<ScreenshotColorScheme> {
    return weak ? colorSchemeOf(weak->quickPasteColorMode()) : std::nullopt;
  };
  const ScreenCaptureHooks hooks = model->screenCaptureHooks();
  m.startQuickPasteOCRHandler = hooks.startQuickPasteOCR;
  m.didWriteOwnPasteboardContent = hooks.didWriteOwnPasteboardContent;
  m.captureLifecycleHandler = hooks.captureLifecycle;
  return m;
}

void ScreenshotCapturePanelNeighbours::startScreenshotCapture() {
  ScreenshotCaptureFeature::of(model_).startCapture();
}

} // namespace olvu
