#pragma once

#include "lifecycle/feature.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QScreen;

namespace olvu {

class ModalDialogs;
class PanelWindowSystem;
class PermissionService;
class PinnedImageController;
class ScreenCapture;
class ScreenshotManager;
class TextRecognizer;
class WindowList;
struct DisplayInfo;
struct RunningApplication;

// The desktop services a capture works over, made by the app at the first capture.
class ScreenshotPlatform {
public:
  virtual ~ScreenshotPlatform() = default;
  virtual ScreenCapture& grabs() = 0;
  virtual WindowList& windows() = 0;
  virtual PermissionService& permission() = 0;
  // Where the editor, its pins and the long screenshot's windows go.
  virtual PanelWindowSystem& editorWindows() = 0;
  virtual std::shared_ptr<const TextRecognizer> recognizer() = 0;
  virtual QScreen* screenFor(const DisplayInfo& display) = 0;
  // Returns once the display server has handled what was sent to it.
  virtual void waitForDisplay() = 0;
};

// Region screenshots in the running app: the screenshot manager over the desktop's grabs, window
// list and permission, with the editor, its translation and its pins. The manager is made at
// the first capture or in the app's deferred warm-up, which readies the overlay windows and grab
// buffers so that the first hot key shows the overlays as fast as later ones. GUI thread.
class ScreenshotCaptureFeature final : public QObject, public Feature {
  Q_OBJECT
public:
  // What the capture reaches of the app around it, handed over before it is configured.
  struct AppHooks {
    std::function<std::unique_ptr<ScreenshotPlatform>()> makePlatform;
    std::function<std::optional<RunningApplication>()> captureSourceApplication;
    std::function<std::optional<RunningApplication>()> pasteTargetApplication;
    // "打开系统设置" of the screen-capture alert: the permission guide on Olvu's
    // authorization page, which says what an X11 session needs.
    std::function<void()> openScreenRecordingGuide;
    // The manager is made: the app sets its own handlers on it.
    std::function<void(ScreenshotManager&, ScreenshotPlatform&, ModalDialogs&)> managerMade;
  };

  ScreenshotCaptureFeature();
  ~ScreenshotCaptureFeature() override;
  void setAppHooks(AppHooks hooks);

  void configured(AppContext& context, const AppSettings& row) override;
  void warmedUp(AppContext& context) override;
  void shuttingDown(AppContext& context) override;

  // Starts a region capture (the hot key, the status menu, the tool strip).
  void startCapture();
  void warmUp();
  void openScreenRecordingGuide();
  // Made at the first call, once the feature is configured.
  ScreenshotManager& manager();
  // Where the editor's pin floats a screenshot.
  PinnedImageController& pinnedImages();

  struct Parts;

private:
  AppContext* context_ = nullptr;
  AppHooks hooks_;
  std::unique_ptr<Parts> parts_;
};

} // namespace olvu
