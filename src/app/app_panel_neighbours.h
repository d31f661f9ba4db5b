#pragma once

#include "quickpaste/data/quick_paste_panel_neighbours.h"

#include <functional>
#include <memory>

namespace olvu {

class AppModel;
class QuickPasteFullscreenBrowserPanelController;
class QuickPasteImagePreviewPanelController;
class QuickPastePanelController;
class QuickPasteSavePanel;
class QuickPasteSoundPlayer;

// The QuickPaste windows, made by the panel shell once the model asks for them. A factory
// left empty means that window does not exist: the flows then skip it.
struct QuickPasteWindowFactories {
  std::function<std::unique_ptr<QuickPastePanelController>(AppModel&)> panel;
  std::function<std::unique_ptr<QuickPasteFullscreenBrowserPanelController>(AppModel&)>
      fullscreenBrowser;
  std::function<std::unique_ptr<QuickPasteImagePreviewPanelController>(AppModel&)> imagePreview;
};

// The features around the QuickPaste panel as the running app has them: the stack state and
// the notebook of the model, the application delegate, the show-up sound. Where a feature
// does not exist yet (screenshots, permission guide) the calls keep
// the do-nothing defaults. GUI thread.
class AppModelPanelNeighbours : public QuickPastePanelNeighbours {
public:
  AppModelPanelNeighbours(AppModel& model, QuickPasteSoundPlayer* sound);

  bool isMainWindowVisible() const override;
  bool isStackPanelVisible() const override;
  void showCalculatorWindow() override;
  void activateApplicationIgnoringOtherApps() override;
  void terminateWithoutRelaunch() override;
  void playShowupSound() override;
  void clearPasteActionGate() override;
  void showQuickPasteStatusToast(const QString& message, bool isError) override;
  void scheduleLaunchAtLoginPromptIfNeeded() override;
  void cancelLaunchAtLoginPrompt() override;
  void runDailyTemporaryImageCleanupIfNeeded() override;
  void cancelMaterializedImagePathTasks() override;
  void showStackPanel() override;
  void hideRecentAppsDrawer(bool animated) override;
  void pinItem(const ClipboardItem& item, const std::optional<QRectF>& frame) override;
  void pinImage(const QImage& image, const QSize& pixelSize, const QByteArray& pngData,
                const std::optional<QRectF>& frame,
                const std::optional<PinnedImageDownloadPayload>& payload) override;
  // The desktop pet perched on the panel.
  void setPetAttachmentAnchorHeight(double height) override;
  bool isPetAttachedToQuickPaste() const override;
  void schedulePetAttachedPositionRefreshes() override;
  void attachPetToQuickPaste(QuickPastePanelController& panel,
                             const std::optional<DisplayInfo>& screen) override;
  void hideAttachedQuickPastePetForDeferredDetach() override;
  void detachPetFromQuickPaste(const std::optional<DisplayInfo>& screen) override;
  void refreshPetQuickPasteAttachment(const std::optional<DisplayInfo>& screen,
                                      const QRectF& frame) override;

private:
  AppModel& model_;
  QuickPasteSoundPlayer* sound_;
};

} // namespace olvu
