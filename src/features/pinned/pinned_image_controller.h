#pragma once

#include "features/pinned/pinned_image_layout.h"
#include "model/clipboard_item.h"
#include "platform/workspace.h"
#include "quickpaste/data/quick_paste_panel_siblings.h"

#include <QImage>
#include <QObject>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace olvu {

class Clock;
class PanelWindowSystem;
class Pasteboard;
class PinnedQuickPasteItemView;
class PinnedWindow;
class Screens;
class WorkerPool;

// What a pinned-window controller works with. The three paste functions are the owner's
// choice: the QuickPaste controller pastes and reports its own writes; the screenshot one
// only leaves the picture on the clipboard.
struct PinnedImageControllerHost {
  Screens& screens;
  PanelWindowSystem& windows;
  Clock& clock;
  Pasteboard* pasteboard = nullptr;
  // Where the display copy is made and downloads are written; none: at once.
  WorkerPool* pool = nullptr;
  std::function<std::optional<RunningApplication>()> pasteTargetApplicationProvider;
  std::function<bool(const std::optional<RunningApplication>&)> pasteCurrentClipboardHandler;
  std::function<void(int changeCount)> onDidWriteOwnPasteboardContent;
  // The application in front and Olvu's own id, for a paste without a provider's answer.
  std::function<std::optional<RunningApplication>()> frontmostApplication;
  QString ownBundleId;
  std::function<void()> beep;
  // The download folder dialog (starting in the user's Downloads) over the pinned window that
  // asked (none: on its own); none when cancelled.
  std::function<std::optional<QString>(QWidget* asking)> chooseDownloadFolder;
  std::function<QString(const QString&)> localized;
  // The app lock: while armed, paste and download are refused with its toast.
  std::function<bool()> isLocked;
  std::function<void()> showLockedToast;
  // The content of an item window; `close` closes that window.
  std::function<PinnedQuickPasteItemView*(const ClipboardItem&, std::function<void()> close)>
      makeItemContent;
};

// Owns the pinned windows: pictures (a clipboard image, a screenshot) and text or link items,
// kept above every window until closed. New windows open where the request came from and
// glide to the right edge of their screen. Carries out what the image views ask: paste into
// the application in front, download, collapse, expand, close. GUI thread.
class PinnedImageController final : public QObject {
  Q_OBJECT
public:
  static constexpr const char* kImageWindowTitle = "Pinned Image";
  static constexpr const char* kItemWindowTitle = "Pinned QuickPaste Item";

  explicit PinnedImageController(PinnedImageControllerHost host,
                                 PinnedImageLayout layout = PinnedImageLayout(),
                                 QObject* parent = nullptr);
  ~PinnedImageController() override;

  // Floats a picture. `preferredFrame`: where it is now (Olvu's space); `preferredDisplaySize`:
  // the size it should show at. Without a payload, downloads write `pngData`.
  void pin(const QImage& image, const QSize& pixelSize, const QByteArray& pngData,
           const std::optional<QRectF>& preferredFrame,
           const std::optional<PinnedImageDownloadPayload>& downloadPayload,
           const std::optional<QSizeF>& preferredDisplaySize);
  // Floats a text or link item; other kinds are ignored.
  void pin(const ClipboardItem& item, const std::optional<QRectF>& preferredFrame);

  // The lock armed or lifted: every window covers or shows its content.
  void setLocked(bool locked);

  const PinnedImageLayout& layout() const { return layout_; }
  QList<PinnedWindow*> windows() const;
  // Closes one window.
  void close(const QUuid& id);

  // The steps the image views reach (public for tests).
  void pastePinnedImage(const QImage& image, const QByteArray& pngData);
  void downloadPinnedImage(const QImage& image, const PinnedImageDownloadPayload& payload,
                           QWidget* asking = nullptr);
  // The display copy: the picture resampled once to `displaySize` at `scale`.
  static QImage downsampledDisplayImage(const QImage& image, const QSizeF& displaySize,
                                        double scale);

Q_SIGNALS:
  // A window was opened or closed.
  void windowsChanged();

private:
  void openImageWindow(const QImage& display, const QSize& pixelSize, const QByteArray& pngData,
                       const QImage& full, const std::optional<QRectF>& preferredFrame,
                       const PinnedImageDownloadPayload& payload, const QSizeF& displaySize,
                       bool preservesDisplaySize);
  void animatePinnedImage(PinnedWindow& window, const QRectF& target);
  void collapseWindow(const QUuid& id);
  void expandWindow(const QUuid& id, const QSizeF& displaySize);
  std::optional<RunningApplication> fallbackPasteTargetApplication() const;
  bool refusedWhileLocked() const;
  QString text(const char* source) const;
  PinnedWindow* window(const QUuid& id) const;

  PinnedImageControllerHost host_;
  PinnedImageLayout layout_;
  std::map<QUuid, std::unique_ptr<PinnedWindow>> windows_;
  bool locked_ = false;
};

} // namespace olvu
