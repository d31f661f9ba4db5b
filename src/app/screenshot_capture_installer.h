#pragma once

namespace olvu {

class AppModel;
class ScreenshotCaptureFeature;

// Region screenshots wired to the app around them: the X11 grabs, window list, session
// permission, editor windows and Tesseract they work over, the application a capture comes
// from and pastes into, the permission guide, and the model's hooks on the manager (the
// panel's OCR, its own clipboard writes, the capture's lifecycle, the long screenshot).
void installScreenshotCapture(AppModel& model, ScreenshotCaptureFeature& screenshots);

} // namespace olvu
