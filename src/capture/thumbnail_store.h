#pragma once

#include "capture/lru_image_cache.h"
#include "foundation/revivable_removals.h"
#include "foundation/worker_lane.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace olvu {

// One small JPEG preview per image item, on disk ("olvu-thumbnails" in Application Support,
// named by the item id) and in a memory cache, so cards never decode full images. Rendering,
// encoding, disk reads and removals run in the background on the app-wide pool, two at a time
// (a source file is decoded scaled as it is read, never held whole); the store itself and its
// callbacks live on the GUI thread.
class ThumbnailStore final : public QObject {
  Q_OBJECT
public:
  static constexpr int kMaxSize = 240;
  static constexpr int kJpegQuality = 75;
  static constexpr int kCacheCountLimit = 180;
  static constexpr qint64 kCacheCostLimit = 25'165'824;

  // A null image means "no thumbnail".
  using Callback = std::function<void(const QImage&)>;

  explicit ThumbnailStore(const QString& directory, QObject* parent = nullptr,
                          WorkerPool& pool = workerPool());
  ~ThumbnailStore() override;
  // The process-wide store over the Application Support folder, made on first use.
  static ThumbnailStore& shared();
  static QString defaultDirectory();

  QString directory() const { return directory_; }
  QString thumbnailPath(const QUuid& itemId) const;
  bool exists(const QUuid& itemId) const;

  // Renders and writes the thumbnail in the background unless its file exists. Bytes win over
  // the file path; with neither nothing happens.
  void generateThumbnailIfNeeded(const QByteArray& imageData, const QString& filePath,
                                 const QUuid& itemId);
  // The thumbnail when memory holds it (a null image otherwise): cards show it at once.
  QImage memoryCachedThumbnail(const QUuid& itemId);
  // From memory, else from disk; `done` runs on the GUI thread unless `context` is gone.
  void thumbnailAsync(const QUuid& itemId, QObject* context, Callback done);
  // The thumbnail, rendered first when it is missing.
  void generateAndFetch(const QByteArray& imageData, const QString& filePath, const QUuid& itemId,
                        QObject* context, Callback done);
  // Drops the ids from memory at once; one background job removes their files, sparing an id
  // rendered or read again before it ran.
  // A render of such an id still running removes the file it writes.
  void deleteThumbnails(const QList<QUuid>& itemIds);
  void deleteAllThumbnails();
  // The ids the thumbnail files on disk name (the store's own names only), listed in the
  // background; `done` runs on the GUI thread unless `context` is gone.
  void thumbnailIdsOnDisk(QObject* context, std::function<void(const QList<QUuid>&)> done);
  // The daily sweep: in the background, removes the thumbnail files of ids not in `storedIds`
  // last written before `storedIdsReadAt` (a newer file may belong to an item stored since).
  void removeOrphanThumbnails(const QSet<QUuid>& storedIds, const QDateTime& storedIdsReadAt);
  // Waits for background work (tests and shutdown); results are delivered by the event loop.
  void waitForBackgroundWork();

  // The pure steps, any thread.
  static std::optional<QImage> makeThumbnail(const QByteArray& imageData, const QString& filePath,
                                             int maxPixelSize);
  static std::optional<QByteArray> encodeJpeg(const QImage& image, int quality);
  static qint64 memoryCost(const QImage& image);
  // The ids of thumbnail file names ("<ID>.jpg") that name no stored item; other names are
  // not the store's and are never named.
  static QList<QUuid> orphanIds(const QStringList& fileNames, const QSet<QUuid>& storedIds);

private:
  void generateAndSave(const QByteArray& imageData, const QString& filePath, const QUuid& itemId,
                       std::function<void()> then);
  void loadFromDisk(const QUuid& itemId, QObject* context, Callback done);
  // The id's file is in use again: a pending removal leaves it alone, and so does a render
  // running for it.
  void revive(const QUuid& itemId);

  // The renders running per id: a deletion marks them, and each marked one removes the file it
  // wrote, so a render started before a deletion cannot leave an orphan behind.
  struct Rendering {
    std::shared_ptr<std::atomic<bool>> deleted = std::make_shared<std::atomic<bool>>(false);
    int jobs = 0;
  };
  QHash<QUuid, Rendering> rendering_;

  QString directory_;
  LruImageCache cache_{kCacheCountLimit, kCacheCostLimit};
  RevivableRemovals removals_;
  WorkerLane lane_;
};

} // namespace olvu
