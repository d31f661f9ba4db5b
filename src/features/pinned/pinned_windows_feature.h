#pragma once

#include "features/pinned/pinned_image_controller.h"
#include "lifecycle/feature.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class PanelWindowSystem;

// The pinned windows of the running app: the panel's pins (pictures and items kept above
// every window, pasted through the app's paste gate into the remembered application) and
// the controllers other owners make for their own pins (the screenshot editor's). Every
// controller covers its windows while the app lock is armed. GUI thread.
class PinnedWindowsFeature final : public QObject, public Feature {
  Q_OBJECT
public:
  // What the panel's pins reach of the app around them, handed over before `created`;
  // without them the panel pins nothing.
  struct AppHooks {
    // A paste or download refused while the lock is armed says why.
    std::function<void()> showLockedToast;
    // Where a picture's paste goes.
    std::function<std::optional<RunningApplication>()> pasteTarget;
    // A clipboard write of the pins' own, so capture does not record it again.
    std::function<void(int changeCount)> noteOwnPasteboardWrite;
    // The content of an item window; `close` closes that window.
    std::function<PinnedQuickPasteItemView*(const ClipboardItem&, std::function<void()> close)>
        makeItemContent;
  };

  // `windows`: the window system pins are kept above with (none: nothing is pinned).
  explicit PinnedWindowsFeature(PanelWindowSystem* windows, QObject* parent = nullptr);
  ~PinnedWindowsFeature() override;

  void setAppHooks(AppHooks hooks) { hooks_ = std::move(hooks); }

  void created(AppContext& context) override;
  void shuttingDown(AppContext& context) override;

  // The panel's pins; nothing without screens, a window system or the app's hooks.
  void pinItem(const ClipboardItem& item, const std::optional<QRectF>& frame);
  void pinImage(const QImage& image, const QSize& pixelSize, const QByteArray& pngData,
                const std::optional<QRectF>& frame,
                const std::optional<PinnedImageDownloadPayload>& payload);
  // None until created, or without screens, a window system or the hooks.
  PinnedImageController* panelPins() const { return panel_.get(); }

  // A controller of another owner's, over `windows`: its paste only leaves the picture on
  // the clipboard. Needs screens; call after `created`.
  std::unique_ptr<PinnedImageController> makeController(PanelWindowSystem& windows);

private:
  PinnedImageControllerHost sharedHost(PanelWindowSystem& windows);
  void followAppLock(PinnedImageController& controller);

  PanelWindowSystem* windows_;
  AppHooks hooks_;
  AppContext* app_ = nullptr;
  std::unique_ptr<PinnedImageController> panel_;
};

} // namespace olvu
