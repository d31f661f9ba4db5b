/*
 * Hands the screenshot feature its X11 platform and its ties to the model as one set of hooks.
 * makePlatform supplies the grabs, windows, permission and text recognition, while managerMade
 * receives a manager and puts the model's OCR, clipboard and lifecycle callbacks on it. The hooks
 * that reach the model hold it weakly, and give nullopt or do nothing once it is gone.
 */
#include "app/screenshot_capture_installer.h"

#include "app/app_model.h"
#include "app/long_screenshot_installer.h"
#include "app/paste_automation.h"
#include "app/paste_automation_windows_installer.h"
#include "app/screen_capture_hooks.h"
#include "features/applications/frontmost_application_tracker.h"
#include "platform/linux/qt_screens.h"
#include "platform/linux/tesseract_text_recognizer.h"
#include "platform/linux/x11_display_sync.h"
#include "platform/linux/x11_panel_window_system.h"
#include "platform/linux/x11_permission_service.h"
#include "platform/linux/x11_window_list.h"
#include "platform/linux/xcb_screen_capture.h"
#include "quickpaste/commands/paste_automation_gate.h"
#include "screenshot/capture/screenshot_manager.h"
#include "screenshot/feature/screenshot_capture_feature.h"

#include <QPointer>

namespace olvu {

namespace {

// Owns the X11 services by value and lends them out by reference, so those references hold only
// while the platform lives. The recogniser is a shared pointer instead, and a holder can keep it
// beyond the platform.
class X11ScreenshotPlatform final : public ScreenshotPlatform {
public:
  ScreenCapture& grabs() override { return grabs_; }
  WindowList& windows() override { return windows_; }
  PermissionService& permission() override { return permission_; }
  PanelWindowSystem& editorWindows() override { return editorWindows_; }
  std::shared_ptr<const TextRecognizer> recognizer() override { return recognizer_; }
  QScreen* screenFor(const DisplayInfo& display) override {
    return QtScreens::screenFor(display.id);
  }
  void waitForDisplay() override { waitForQtX11Server(); }

private:
  XcbScreenCapture grabs_;
  X11WindowList windows_;
  X11PermissionService permission_;
  X11PanelWindowSystem editorWindows_;
  std::shared_ptr<const TextRecognizer> recognizer_ = std::make_shared<TesseractTextRecognizer>();
};

} // namespace

void installScreenshotCapture(AppModel& model, ScreenshotCaptureFeature& screenshots) {
  QPointer<AppModel> weak(&model);
  screenshots.setAppHooks(
      {.makePlatform = [] { return std::make_unique<X11ScreenshotPlatform>(); },
       .captureSourceApplication =
           [weak] {
             // Resolved at each call, since the frontmost application changes from one capture to
             // the next.
             return weak ? weak->frontmost().resolveClipboardSourceApplication() : std::nullopt;
           },
       .pasteTargetApplication =
           [weak] {
             return weak ? weak->frontmost().resolvePasteTargetApplication() : std::nullopt;
           },
       .openScreenRecordingGuide =
           [weak] {
             // A lost model and a model without a gate both end as a null gate, and no guide is
             // shown.
             if (PasteAutomationGate* gate = weak ? weak->pasteAutomation().gate() : nullptr)
               presentScreenRecordingGuide(gate->windows());
           },
       .managerMade =
           [weak](ScreenshotManager& manager, ScreenshotPlatform& platform, ModalDialogs& dialogs) {
             if (!weak) return;
             // A local is enough: its functions are copied into the manager, each with its own
             // weak pointer to the model.
             const ScreenCaptureHooks hooks = screenCaptureHooks(*weak);
             manager.startQuickPasteOCRHandler = hooks.startQuickPasteOCR;
             manager.didWriteOwnPasteboardContent = hooks.didWriteOwnPasteboardContent;
             manager.captureLifecycleHandler = hooks.captureLifecycle;
             // The long screenshot works over the same grabs and editor windows as this platform's
             // ordinary captures.
             installLongScreenshot(manager, *weak, platform.editorWindows(), platform.grabs(),
                                   dialogs);
           }});
}

} // namespace olvu
