#pragma once

#include "foundation/clock.h"
#include "foundation/worker_lane.h"
#include "model/content_enums.h"
#include "preview/preview_cache_folder.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

namespace olvu {

class Pasteboard;
struct ClipboardItem;

// Turns any clipboard item into a file a preview view can show: text and images are written
// to preview files, copied files are copied into a private cache folder (so they can still be
// shown after the original moves), and the folder is kept within 3 days of disuse and
// 256 MiB. The object lives on the GUI thread; every write, decode, copy and pruning runs on
// one serial worker and answers through a callback on the GUI thread.
class QuickLookPreviewMaterializer final : public QObject {
  Q_OBJECT
public:
  // A file URL, or nothing when the item has no preview.
  using Callback = std::function<void(const std::optional<QUrl>&)>;

  // Prepares `cacheDirectory` and prunes it once, in the background.
  QuickLookPreviewMaterializer(const QString& cacheDirectory, Clock& clock,
                               QObject* parent = nullptr, WorkerPool& pool = workerPool());
  ~QuickLookPreviewMaterializer() override;

  // "olvu-quicklook-preview" in the app's cache folder, else temporaryCacheDirectory().
  static QString defaultCacheDirectory();
  // The user's own folder in the system's temporary folder
  // (PreviewCacheFolder::sharedPlaceName()).
  static QString temporaryCacheDirectory();
  const QString& cacheDirectory() const { return folder_.path(); }

  // The item's preview at once when a copy exists or one is remembered (then `done` is not
  // called); else nothing now and `done` later, unless this object is gone by then.
  std::optional<QUrl> previewURL(const ClipboardItem& item, Callback done);

  // The "file-" copy of a file item when one exists; neither touches nor creates anything.
  static std::optional<QUrl> existingMaterializedFilePreviewURL(const ClipboardItem& item,
                                                                const QString& cacheDirectory);
  // X11 offers no file contents besides the path: there is never a copy from the pasteboard.
  static std::optional<QUrl> primeFilePreviewCacheFromPasteboardIfPossible(
      const Pasteboard& pasteboard, const QString& suggestedFileName, const QString& contentHash);
  // Copies a just captured file into the cache (a fresh copy each time), then prunes. Call it
  // only for a capture that was stored. `done`, if given, hears the copy or nothing.
  void primeFilePreviewCacheIfPossible(const QString& sourcePath, const QString& contentHash,
                                       Callback done = {});
  // The items' own preview files (id .txt, .swift, .png) go, and they are forgotten. Shared
  // "file-" copies are left to pruning. The names are made and the files removed by one job
  // on the serial worker, ahead of any preview asked for after.
  void removePreviewFiles(const QList<QUuid>& ids);
  void pruneCacheIfNeeded(std::function<void()> done = {});

  // Waits for the background work (tests, shutdown); callbacks still need the event loop.
  void waitForBackgroundWork();

  // The extension a file item's copy carries: that of its stored path, else its displayed
  // path, else its text read as a path (checked, see PreviewCacheFolder::safeExtension).
  static QString previewPathExtension(const ClipboardItem& item);

private:
  PreviewCacheFolder folder_;
  Clock& clock_;
  QHash<QUuid, QUrl> urlCache_;
  WorkerLane lane_;
};

} // namespace olvu
