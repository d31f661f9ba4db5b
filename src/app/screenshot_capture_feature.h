#pragma once

#include "app/feature.h"

#include <QPointer>

#include <memory>

namespace olvu {

class ScreenshotManager;

// Region screenshots in the running app: the screenshot manager over the X11 grabs, the
// window list and the session's permission, with the model's hooks (source application,
// colour mode, the capture hooks, the pet's pause). Made on the first capture, so a run
// that takes none opens no X connection for it. Until the editor exists a selection goes
// straight to the pasteboard, as the editor's confirm would put it. GUI thread.
class ScreenshotCaptureFeature final : public Feature {
public:
  ScreenshotCaptureFeature();
  ~ScreenshotCaptureFeature() override;

  void created(AppModel& model) override;
  void shuttingDown(AppModel& model) override;

  // Starts a region capture (the hot key, the status menu, the tool strip).
  void startCapture();
  // The manager, made on first use; none before the model exists or after it went.
  ScreenshotManager* manager();

  struct Parts;

private:
  QPointer<AppModel> model_;
  std::unique_ptr<Parts> parts_;
};

} // namespace olvu
