#pragma once

namespace olvu {

class AppModel;
class ModalDialogs;
class PanelWindowSystem;
class ScreenCapture;
class ScreenshotManager;

// The long screenshot in the running app: the session behind the editor's long-screenshot
// button over the X11 region stream, its windows with their own Return grab, and the
// manager's pinning through the pinned windows. Everything is a child of the manager.
void installLongScreenshot(ScreenshotManager& manager, AppModel& model, PanelWindowSystem& windows,
                           ScreenCapture& grabs, ModalDialogs& dialogs);

} // namespace olvu
