#pragma once

#include "app/model_bound_feature.h"
#include "lifecycle/feature.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace olvu {

class AppModel;
class PinnedImageController;
class ScreenshotManager;

// Region screenshots in the running app: the screenshot manager over the X11 grabs, the
// window list and the session's permission, with the model's hooks (source application,
// colour mode, the capture hooks). One per model, a child of it, made in the deferred
// warm-up (or by an earlier capture), which readies the overlay windows and grab buffers so
// that the first hot key shows the overlays as fast as later ones. GUI thread.
class ScreenshotCaptureFeature final : public QObject {
  Q_OBJECT
public:
  // The model's feature, made on first use.
  static ScreenshotCaptureFeature& of(AppModel& model);
  ~ScreenshotCaptureFeature() override;

  // Starts a region capture (the hot key, the status menu, the tool strip).
  void startCapture();
  void warmUp();
  // "打开系统设置" of the screen-capture alert: the permission guide on Olvu's authorization
  // page, which says what an X11 session needs.
  void openScreenRecordingGuide();
  ScreenshotManager& manager();
  // Where the editor's pin floats a screenshot.
  PinnedImageController& pinnedImages();

  struct Parts;

private:
  explicit ScreenshotCaptureFeature(AppModel& model);

  QPointer<AppModel> model_;
  std::unique_ptr<Parts> parts_;
};

// Warms the capture up in the app's deferred warm-up.
class ScreenshotCaptureWarmUp final : public Feature, public ModelBoundFeature {
public:
  void warmedUp(AppContext& context) override;
};

} // namespace olvu
