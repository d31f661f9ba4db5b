#pragma once

#include "app/app_model_features.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace olvu {

class AppModel;
class ScreenshotManager;

// Region screenshots in the running app: the screenshot manager over the X11 grabs, the
// window list and the session's permission, with the model's hooks (source application,
// colour mode, the capture hooks). One per model, a child of it, made on the first capture,
// so a run that takes none opens no X connection for it. Until the editor exists a
// selection goes straight to the pasteboard, as the editor's confirm would put it. GUI
// thread.
class ScreenshotCaptureFeature final : public QObject {
  Q_OBJECT
public:
  // The model's feature, made on first use.
  static ScreenshotCaptureFeature& of(AppModel& model);
  ~ScreenshotCaptureFeature() override;

  // Starts a region capture (the hot key, the status menu, the tool strip).
  void startCapture();
  ScreenshotManager& manager();

  struct Parts;

private:
  explicit ScreenshotCaptureFeature(AppModel& model);

  QPointer<AppModel> model_;
  std::unique_ptr<Parts> parts_;
};

// The panel's neighbours with the tool strip's screenshot seam filled.
class ScreenshotCapturePanelNeighbours final : public AppModelPanelNeighbours {
public:
  ScreenshotCapturePanelNeighbours(AppModel& model, QuickPasteSoundPlayer* sound)
      : AppModelPanelNeighbours(model, sound), model_(model) {}
  void startScreenshotCapture() override;

private:
  AppModel& model_;
};

} // namespace olvu
