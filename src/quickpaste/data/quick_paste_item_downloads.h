#pragma once

#include "foundation/error.h"
#include "model/clipboard_item.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <optional>

namespace olvu {

class QuickPasteSavePanel;
class WorkerPool;

// Saving an image or file item of the history where the user chooses: the card menu, the
// download shortcut, the preview and pinned images end here. The panel's input is locked
// from the dialog until the write or copy (on a worker) has finished. GUI thread.
class QuickPasteItemDownloads final : public QObject {
  Q_OBJECT
public:
  struct Hooks {
    QuickPasteSavePanel* savePanel = nullptr;
    WorkerPool* pool = nullptr;
    std::function<void()> beep;
    std::function<void(bool)> setInteractionLocked;
    std::function<void()> activateApplication;
    // The save dialog has closed: the window it covered takes the keyboard back.
    std::function<void()> dialogClosed;
    // The file-not-found banner, with its text already localised.
    std::function<void()> showDownloadFailed;
    // The picture the item previews as; none when it cannot be loaded.
    std::function<std::optional<QImage>(const ClipboardItem&)> previewImage;
  };

  explicit QuickPasteItemDownloads(Hooks hooks, QObject* parent = nullptr);

  // Files go to saveFileItem, images to saveImageItem; other items are ignored.
  void downloadQuickPasteItem(const ClipboardItem& item);
  // `item` carries its content.
  void saveImageItem(const ClipboardItem& item);
  void saveFileItem(const ClipboardItem& item);

  // The item's file name, else "Image-" + the last 8 id characters (the first ones are a time
  // stamp, the same for pictures copied within a minute) + the saved format's extension.
  static QString suggestedDownloadFileName(const ClipboardItem& item);
  // The MIME type of an image item: from its file's extension, else the format of its stored
  // bytes (the format it was copied in where those are kept), else PNG; PNG for bytes stored
  // as HEIC.
  static QString preferredDownloadContentType(const ClipboardItem& item);
  // The bytes saved for an image item: its file's bytes, else its stored bytes as they are
  // (decoded and saved as PNG when stored as HEIC), else `image` as PNG.
  static Expected<QByteArray> imageDataForDownload(const QImage& image, const ClipboardItem& item);
  // Copies `source` over `destination` through a temporary file beside it, renamed over the
  // target at the end: a failed copy leaves an existing destination untouched.
  static Expected<void> replaceFileWithCopy(const QString& source, const QString& destination);

Q_SIGNALS:
  // A save ended (written, copied, failed or cancelled) and the panel is unlocked.
  void saveFinished();

private:
  void lock();
  void unlock();

  Hooks hooks_;
};

} // namespace olvu
