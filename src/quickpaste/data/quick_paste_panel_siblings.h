#pragma once

#include "model/clipboard_item.h"
#include "platform/screens.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <any>
#include <optional>
#include <typeindex>
#include <unordered_map>

namespace olvu {

class QuickPastePanelController;

// What a pinned image offers for saving: the bytes and the name proposed for them.
struct PinnedImageDownloadPayload {
  QByteArray data;
  std::optional<QString> suggestedFilename;
};

// The features and windows around the QuickPaste panel, one small interface each, as the
// panel flows see them. The flows look one up by type when they need it; one the app has not
// installed is none, and the flows go on without it. GUI thread.

// The desktop pet perched on the panel.
class QuickPastePetPerch {
public:
  virtual ~QuickPastePetPerch() = default;
  virtual void setAnchorHeight(double height) = 0;
  virtual bool isAttached() const = 0;
  virtual void scheduleAttachedPositionRefreshes() = 0;
  virtual void attach(QuickPastePanelController& panel,
                      const std::optional<DisplayInfo>& screen) = 0;
  virtual void hideForDeferredDetach() = 0;
  virtual void detach(const std::optional<DisplayInfo>& screen) = 0;
  virtual void refreshAttachment(const std::optional<DisplayInfo>& screen, const QRectF& frame) = 0;
};

// The stack panel: the tool strip opens it; while it shows, the loaded cards stay.
class QuickPasteStackPanel {
public:
  virtual ~QuickPasteStackPanel() = default;
  virtual bool isVisible() const = 0;
  virtual void show() = 0;
};

// Tools the tool strip opens.
class QuickPasteScreenshots {
public:
  virtual ~QuickPasteScreenshots() = default;
  virtual void startCapture() = 0;
};

class QuickPasteCalculator {
public:
  virtual ~QuickPasteCalculator() = default;
  virtual void showWindow() = 0;
};

// Pinned windows: a text or link item, an image with its pixel size, PNG bytes and what it
// offers for saving. `frame` is where the window starts (Olvu's space); none lets it choose.
class QuickPastePinnedWindows {
public:
  virtual ~QuickPastePinnedWindows() = default;
  virtual void pinItem(const ClipboardItem& item, const std::optional<QRectF>& frame) = 0;
  virtual void pinImage(const QImage& image, const QSize& pixelSize, const QByteArray& pngData,
                        const std::optional<QRectF>& frame,
                        const std::optional<PinnedImageDownloadPayload>& payload) = 0;
};

// The application: its main (settings) window, which keeps the loaded cards; its end without
// the relaunch a permission change may have asked for.
class QuickPasteApplicationShell {
public:
  virtual ~QuickPasteApplicationShell() = default;
  virtual bool isMainWindowVisible() const = 0;
  virtual void terminateWithoutRelaunch() = 0;
};

// A paste-automation permission window or its guide, and a permission guide beside the
// system settings: while one is up, focus is not handed back on hide.
class QuickPastePermissionWindows {
public:
  virtual ~QuickPastePermissionWindows() = default;
  virtual bool isPasteAutomationPermissionWindowOpen() const = 0;
  virtual bool isPermissionGuideOverlayShown() const = 0;
};

// The panel's own views beside the flows: the paste gate of the item commands and the
// recent-apps drawer.
class QuickPastePanelViews {
public:
  virtual ~QuickPastePanelViews() = default;
  virtual void clearPasteActionGate() = 0;
  virtual void hideRecentAppsDrawer(bool animated) = 0;
  // The system's file preview, closed when another view takes over from the panel.
  virtual void hideSystemQuickLookPreview() = 0;
};

// The temporary image files of the item commands: cleaned once a day on show, their pending
// writes cancelled on hide.
class QuickPasteImageFiles {
public:
  virtual ~QuickPasteImageFiles() = default;
  virtual void runDailyCleanupIfNeeded() = 0;
  virtual void cancelPending() = 0;
};

// The launch-at-login prompt, offered after a show and withdrawn on hide.
class QuickPasteLaunchAtLoginPrompt {
public:
  virtual ~QuickPasteLaunchAtLoginPrompt() = default;
  virtual void scheduleIfNeeded() = 0;
  virtual void cancel() = 0;
};

// The show-up sound.
class QuickPasteShowupSound {
public:
  virtual ~QuickPasteShowupSound() = default;
  virtual void play() = 0;
};

// The siblings the app installed, looked up by their interface. Refers to them; whoever
// installed them keeps them alive.
class QuickPastePanelSiblings {
public:
  // `sibling` answers to T from now on (in place of any installed before).
  template <class T> void install(T& sibling) { all_[std::type_index(typeid(T))] = &sibling; }
  // The sibling installed as T; none when there is none.
  template <class T> T* find() const {
    const auto found = all_.find(std::type_index(typeid(T)));
    return found == all_.end() ? nullptr : std::any_cast<T*>(found->second);
  }

private:
  std::unordered_map<std::type_index, std::any> all_;
};

} // namespace olvu
