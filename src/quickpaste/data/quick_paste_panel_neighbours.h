#pragma once

#include "model/clipboard_item.h"
#include "platform/screens.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace olvu {

class QuickPastePanelController;

// What a pinned image offers for saving: the bytes and the name proposed for them.
struct PinnedImageDownloadPayload {
  QByteArray data;
  std::optional<QString> suggestedFilename;
};

// What the QuickPaste flows ask of the windows and features around the panel: the desktop
// pet perched on it, the stack panel, screenshots, the notebook, the permission windows, the
// main window and the application itself. Each call does nothing (or answers "no") until
// the app overrides it, so the flows run before those features exist. GUI thread.
class QuickPastePanelNeighbours {
public:
  virtual ~QuickPastePanelNeighbours() = default;

  // Desktop pet.
  virtual void setPetAttachmentAnchorHeight(double /*height*/) {}
  virtual bool isPetAttachedToQuickPaste() const { return false; }
  virtual void schedulePetAttachedPositionRefreshes() {}
  virtual void attachPetToQuickPaste(QuickPastePanelController& /*panel*/,
                                     const std::optional<DisplayInfo>& /*screen*/) {}
  virtual void hideAttachedQuickPastePetForDeferredDetach() {}
  virtual void detachPetFromQuickPaste(const std::optional<DisplayInfo>& /*screen*/) {}
  virtual void refreshPetQuickPasteAttachment(const std::optional<DisplayInfo>& /*screen*/,
                                              const QRectF& /*frame*/) {}

  // Tools the tool strip opens.
  virtual void showStackPanel() {}
  virtual void startScreenshotCapture() {}
  virtual void showCalculatorWindow() {}

  // Windows that keep loaded cards or focus: the main (settings) window, the stack panel, a
  // paste-automation permission window or its guide, a permission guide beside the system
  // settings.
  virtual bool isMainWindowVisible() const { return false; }
  virtual bool isStackPanelVisible() const { return false; }
  virtual bool isPasteAutomationPermissionWindowOpen() const { return false; }
  virtual bool isPermissionGuideOverlayShown() const { return false; }

  // The application: raise it over others, end it without the relaunch a permission change
  // may have asked for.
  virtual void activateApplicationIgnoringOtherApps() {}
  virtual void terminateWithoutRelaunch() {}

  // Panel housekeeping of the item commands and onboarding.
  virtual void runDailyTemporaryImageCleanupIfNeeded() {}
  virtual void clearPasteActionGate() {}
  virtual void cancelMaterializedImagePathTasks() {}
  virtual void hideRecentAppsDrawer(bool /*animated*/) {}
  virtual void hideSystemQuickLookPreview() {}
  virtual void scheduleLaunchAtLoginPromptIfNeeded() {}
  virtual void cancelLaunchAtLoginPrompt() {}
  virtual void playShowupSound() {}

  // Pinned windows: a text or link item, an image with its pixel size, PNG bytes and what it
  // offers for saving. `frame` is where the window starts (Olvu's space); none lets it choose.
  virtual void pinItem(const ClipboardItem& /*item*/, const std::optional<QRectF>& /*frame*/) {}
  virtual void pinImage(const QImage& /*image*/, const QSize& /*pixelSize*/,
                        const QByteArray& /*pngData*/, const std::optional<QRectF>& /*frame*/,
                        const std::optional<PinnedImageDownloadPayload>& /*payload*/) {}

  // The panel's status toast (already localised text).
  virtual void showQuickPasteStatusToast(const QString& /*message*/, bool /*isError*/) {}
};

} // namespace olvu
