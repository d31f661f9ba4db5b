/*
 * Connects the manager's long-screenshot entry point to a session. One call builds a hot-key
 * grabber, a presenter and the session as children of the manager, then stores a callback that
 * passes the selection, display and texts to the session. The presenter's callbacks read the
 * displays and colour mode from the model whenever they are called, so a changed screen layout is
 * picked up. The window system, screen grabs and dialogs are borrowed and must outlive the
 * session.
 */
#include "app/long_screenshot_installer.h"

#include "app/app_model.h"
#include "app/quick_paste_panel_assembly.h"
#include "foundation/worker_pool.h"
#include "platform/linux/x11_global_hot_keys.h"
#include "screenshot/capture/capture_diagnostics.h"
#include "screenshot/capture/capture_manager.h"
#include "screenshot/capture/capture_stream_session.h"
#include "screenshot/capture/screenshot_manager.h"
#include "screenshot/longshot/long_screenshot_session.h"
#include "screenshot/longshot/long_screenshot_windows.h"

namespace olvu {

namespace {

// A model that is gone and one without screens both give an empty list, so callers loop over it
// with no check of their own.
QList<DisplayInfo> displaysOf(AppModel* model) {
  return model && model->screens() ? captureDisplays(*model->screens()) : QList<DisplayInfo>();
}

} // namespace

void installLongScreenshot(ScreenshotManager& manager, AppModel& model, PanelWindowSystem& windows,
                           ScreenCapture& grabs, ModalDialogs& dialogs) {
  // The presenter belongs to the manager, not to the model, so its callbacks test this guarded
  // pointer instead of holding the model itself.
  QPointer<AppModel> weak(&model);
  auto* returnKey = new X11GlobalHotKeys(&manager);
  auto* presenter = new LongScreenshotWindows(
      {.clock = &model.clock(),
       .pool = &workerPool(),
       .windows = &windows,
       .returnKey = returnKey,
       .visibleFrames =
           [weak](const DisplayInfo& display) {
             // The requested display's frame comes first, even if the model is gone. Skipping its
             // id keeps it from being listed twice: asked for display 2 of 1, 2 and 3, the order
             // is 2, 1, 3.
             QList<QRectF> frames{display.visibleFrame};
             for (const DisplayInfo& d : displaysOf(weak))
               if (d.id != display.id) frames.append(d.visibleFrame);
             return frames;
           },
       .mainVisibleFrame = [weak]() -> std::optional<QRectF> {
         for (const DisplayInfo& d : displaysOf(weak))
           if (d.isPrimary) return d.visibleFrame;
         return std::nullopt;
       },
       .dark =
           [weak] { return !weak || weak->quickPasteColorMode() != QuickPasteColorMode::Light; }},
      &manager);
  auto* session =
      new LongScreenshotSession({.manager = &manager,
                                 .presenter = presenter,
                                 .makeStream =
                                     [&grabs](const QRect& pixels, auto onFrame, auto onStop) {
                                       // Each call makes a new stream that the caller owns.
                                       return std::make_unique<CaptureStreamSession>(
                                           grabs, pixels, std::move(onFrame), std::move(onStop));
                                     },
                                 .diagnostics = &CaptureDiagnostics::shared(),
                                 .dialogs = &dialogs,
                                 .pool = &workerPool(),
                                 .clock = &model.clock()},
                                &manager);
  manager.beginLongScreenshot = [session](const QRectF& selection, const DisplayInfo& display,
                                          const ScreenshotSourceTexts& texts) {
    session->begin(selection, display, texts);
  };
}

} // namespace olvu
