#pragma once

#include "quickpaste/data/quick_paste_panel_neighbours.h"

#include <QObject>

#include <memory>
#include <optional>

#include "features/pinned/pinned_image_controller.h"

namespace olvu {

class AppModel;
class QuickPastePanelAssembly;
class PanelWindowSystem;
class PinnedImageController;
class QuickPasteCardItemEditing;

// What every pinned-window controller of the running model shares: its screens, clock,
// pasteboard and pool, the download folder dialog, the texts and the lock. Pasting is the
// owner's to add.
PinnedImageControllerHost pinnedImageHost(AppModel& model, PanelWindowSystem& windows);
// Keeps `controller` covered while the app lock is armed.
void followAppLock(PinnedImageController& controller, AppModel& model, QObject* context);

// The QuickPaste pinned windows over the running model: pastes go through the model's paste
// gate into the remembered application and are reported as Olvu's own writes, pinned items
// use the panel's copy, edit and reveal, and the lock covers them. GUI thread, owned by the
// panel.
class PinnedWindowsInstallation final : public QObject {
  Q_OBJECT
public:
  PinnedWindowsInstallation(AppModel& model, QuickPastePanelAssembly& panel,
                            PanelWindowSystem& windows);
  ~PinnedWindowsInstallation() override;

  PinnedImageController& controller() const { return *controller_; }
  void pinItem(const ClipboardItem& item, const std::optional<QRectF>& frame);
  void pinImage(const QImage& image, const QSize& pixelSize, const QByteArray& pngData,
                const std::optional<QRectF>& frame,
                const std::optional<PinnedImageDownloadPayload>& payload);

private:
  QWidget* makeItemView(const ClipboardItem& item, std::function<void()> close);
  void pasteItem(const ClipboardItem& item);

  AppModel& model_;
  QuickPastePanelAssembly& panel_;
  std::unique_ptr<QuickPasteCardItemEditing> editing_;
  std::unique_ptr<PinnedImageController> controller_;
};

} // namespace olvu
