/*
 * Renders image items to small JPEG files, keeps decoded copies in memory and removes files whose
 * items are gone. Rendering, reading and removing by id run as jobs on one lane; the cache, the
 * render table and the removal batches are changed by the methods and by the result handlers, not
 * by the jobs' own code. A fetch looks in memory, then on disk, and then renders. Renders and
 * removals of one id can overlap: a flag shared with the running renders and the revivable removal
 * batches decide whether the file stays. Rendering an id or reading it from disk therefore revives
 * it first.
 */
#include "capture/thumbnail_store.h"

#include "capture/image_decoding.h"
#include "capture/jpeg_writer.h"
#include "foundation/app_paths.h"
#include "foundation/regular_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>

namespace olvu {
namespace {

// Limit for reading a thumbnail file back: 16,777,216 bytes.
constexpr qint64 kMaxThumbnailFileBytes = qint64(16) * 1024 * 1024;

// The one spelling of an id, used for both file names and cache keys. If it changes, idOfName no
// longer recognises the files already written, and the sweep passes them by.
QString keyOf(const QUuid& id) {
  return id.toString(QUuid::WithoutBraces).toUpper();
}

QString pathIn(const QString& directory, const QUuid& id) {
  return directory + QLatin1Char('/') + keyOf(id) + QLatin1String(".jpg");
}

// The id a file name names, for the names this store writes only: an upper-case id without
// braces, then ".jpg".
std::optional<QUuid> idOfName(const QString& name) {
  if (!name.endsWith(QLatin1String(".jpg"))) return std::nullopt;
  const QString stem = name.chopped(4);
  const QUuid id = QUuid::fromString(stem);
  // Parsing accepts more spellings than the store writes, such as lower case. Comparing with keyOf
  // rejects those, so an id returned here leads pathIn back to the very same file.
  if (id.isNull() || keyOf(id) != stem) return std::nullopt;
  return id;
}

// QDir matches name filters without regard to case, so "X.JPG" is listed too; callers pass the
// names through idOfName, which drops it.
QStringList thumbnailFileNames(const QString& directory) {
  return QDir(directory).entryList({QStringLiteral("*.jpg")}, QDir::Files);
}

} // namespace

// The lane runs two jobs at a time. It is the last member and so is destroyed first, while the
// members its result handlers use still exist.
ThumbnailStore::ThumbnailStore(const QString& directory, QObject* parent, WorkerPool& pool)
    : QObject(parent), directory_(directory), lane_(pool, 2, WorkPriority::Background) {
  AppPaths::ensurePrivateFolder(directory_);
}

// The lane waits for the store's background work as it goes.
ThumbnailStore::~ThumbnailStore() = default;

ThumbnailStore& ThumbnailStore::shared() {
  // The application object becomes the parent and deletes the store, so it must exist before the
  // first call. Holding a pointer means no static destructor deletes the store a second time.
  static ThumbnailStore* store =
      new ThumbnailStore(defaultDirectory(), QCoreApplication::instance());
  return *store;
}

QString ThumbnailStore::defaultDirectory() {
  return AppPaths::applicationSupport() + QLatin1String("/olvu-thumbnails");
}

QString ThumbnailStore::thumbnailPath(const QUuid& itemId) const {
  return pathIn(directory_, itemId);
}

// Looks only at the disk, on the caller's thread; a thumbnail still being rendered does not count
// yet.
bool ThumbnailStore::exists(const QUuid& itemId) const {
  return QFileInfo::exists(thumbnailPath(itemId));
}

void ThumbnailStore::generateThumbnailIfNeeded(const QByteArray& imageData, const QString& filePath,
                                               const QUuid& itemId) {
  revive(itemId); // before looking: a file a pending removal would take counts as missing
  if (exists(itemId)) return;
  generateAndSave(imageData, filePath, itemId, {});
}

// A deletion can be waiting in two places, a queued removal batch and the flag of a running
// render, so both have to be cleared.
void ThumbnailStore::revive(const QUuid& itemId) {
  removals_.revive(itemId);
  if (auto it = rendering_.find(itemId); it != rendering_.end()) it->deleted->store(false);
}

// The job gets copies of its input and shares just the `deleted` flag with the store. `then` is
// called after a failed render as well.
void ThumbnailStore::generateAndSave(const QByteArray& imageData, const QString& filePath,
                                     const QUuid& itemId, std::function<void()> then) {
  revive(itemId);
  const QString destination = thumbnailPath(itemId);
  Rendering& rendering = rendering_[itemId];
  // Renders of one id share an entry and its flag. With two running, jobs is 2: the first result
  // lowers it to 1 and keeps the entry, the second reaches 0 and erases it.
  ++rendering.jobs;
  lane_.submit(
      [imageData, filePath, destination, deleted = rendering.deleted]() -> std::optional<QImage> {
        std::optional<QImage> thumbnail = makeThumbnail(imageData, filePath, kMaxSize);
        std::optional<QByteArray> jpeg =
            thumbnail ? encodeJpeg(*thumbnail, kJpegQuality) : std::nullopt;
        if (!jpeg) return std::nullopt;
        // Spares the write when the id is already deleted; the later check is still needed for a
        // deletion that comes during the write.
        if (deleted->load()) return std::nullopt;
        // QSaveFile writes to a temporary file and renames it on commit, so a reader never meets
        // half a JPEG under the final name.
        QSaveFile file(destination);
        if (file.open(QIODevice::WriteOnly)) {
          file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
          file.write(*jpeg);
          file.commit(); // a failed write leaves no file; the image is still cached
        }
        // Looked at after the file is there: a deletion marked before this removes it here, one
        // marked after queued its own removal, which runs after this write.
        if (deleted->load()) {
          QFile::remove(destination);
          return std::nullopt;
        }
        return thumbnail;
      },
      this,
      [this, itemId, deleted = rendering.deleted,
       then = std::move(then)](const std::optional<QImage>& thumbnail) {
        if (auto it = rendering_.find(itemId); it != rendering_.end() && --it->jobs <= 0)
          rendering_.erase(it);
        // A deletion may arrive between the job's last check and this handler. It has already
        // emptied the cache entry, and inserting now would bring the thumbnail back.
        if (thumbnail && !deleted->load())
          cache_.insert(keyOf(itemId), *thumbnail, memoryCost(*thumbnail));
        // Called after the insert, because generateAndFetch looks in the cache from here.
        if (then) then();
      });
}

QImage ThumbnailStore::memoryCachedThumbnail(const QUuid& itemId) {
  return cache_.object(keyOf(itemId));
}

// On a memory hit `done` runs before this method returns, otherwise later, so callers must cope
// with both.
void ThumbnailStore::thumbnailAsync(const QUuid& itemId, QObject* context, Callback done) {
  const QImage cached = cache_.object(keyOf(itemId));
  if (!cached.isNull()) {
    done(cached);
    return;
  }
  loadFromDisk(itemId, context, std::move(done));
}

void ThumbnailStore::loadFromDisk(const QUuid& itemId, QObject* context, Callback done) {
  revive(itemId);
  const QString path = thumbnailPath(itemId);
  // The store is the job's receiver and the context is just watched: if it is gone, `done` is
  // skipped but the image is still cached.
  QPointer<QObject> receiver(context);
  lane_.submit(
      [path] {
        QImage image;
        if (const auto bytes = readRegularFile(path, kMaxThumbnailFileBytes)) {
          image = ImageDecoding::decode(*bytes).value_or(QImage());
        }
        return image;
      },
      this,
      [this, receiver, itemId, done = std::move(done)](const QImage& image) {
        if (!image.isNull()) cache_.insert(keyOf(itemId), image, memoryCost(image));
        if (receiver) done(image);
      });
}

void ThumbnailStore::generateAndFetch(const QByteArray& imageData, const QString& filePath,
                                      const QUuid& itemId, QObject* context, Callback done) {
  QPointer<QObject> receiver(context);
  // The store itself is passed as context, so a missing thumbnail is still rendered for later use
  // when the asker has gone.
  thumbnailAsync(itemId, this,
                 [this, imageData, filePath, itemId, receiver, done](const QImage& found) {
                   if (!found.isNull()) {
                     if (receiver) done(found);
                     return;
                   }
                   generateAndSave(imageData, filePath, itemId, [this, itemId, receiver, done] {
                     const QImage cached = cache_.object(keyOf(itemId));
                     if (!cached.isNull()) {
                       if (receiver) done(cached);
                       return;
                     }
                     // Reached when the render failed or the id was deleted meanwhile. This looks
                     // on disk once more and does not render, so the request ends with a null
                     // image instead of looping.
                     if (receiver) thumbnailAsync(itemId, receiver, done);
                   });
                 });
}

void ThumbnailStore::deleteThumbnails(const QList<QUuid>& itemIds) {
  if (itemIds.isEmpty()) return;
  for (const QUuid& id : itemIds) {
    cache_.remove(keyOf(id));
    if (auto it = rendering_.find(id); it != rendering_.end()) it->deleted->store(true);
  }
  // A cleanup may name 100k ids: their unlink calls are one job off the GUI thread.
  auto batch = removals_.begin();
  // The batch was opened before the job is queued, so an id revived while the job waits can still
  // be spared.
  lane_.submit(
      [directory = directory_, itemIds, batch] {
        for (const QUuid& id : itemIds)
          batch->removeUnlessRevived(id, [&] { QFile::remove(pathIn(directory, id)); });
      },
      this, [this, batch] { removals_.end(batch); });
}

void ThumbnailStore::removeOrphanThumbnails(const QSet<QUuid>& storedIds,
                                            const QDateTime& storedIdsReadAt) {
  auto batch = removals_.begin();
  lane_.submit(
      [directory = directory_, storedIds, storedIdsReadAt, batch] {
        for (const QUuid& id : orphanIds(thumbnailFileNames(directory), storedIds)) {
          const QString path = pathIn(directory, id);
          // Equal times count as newer: with ids read at 12:00:00.000, a file written at that
          // moment stays and one from 11:59:59.999 may go.
          if (QFileInfo(path).lastModified() >= storedIdsReadAt) continue;
          batch->removeUnlessRevived(id, [&] { QFile::remove(path); });
        }
      },
      this, [this, batch] { removals_.end(batch); });
}

// With an empty `storedIds` every file carrying a store name is an orphan, so callers must pass
// the complete set.
QList<QUuid> ThumbnailStore::orphanIds(const QStringList& fileNames, const QSet<QUuid>& storedIds) {
  QList<QUuid> orphans;
  for (const QString& name : fileNames) {
    const std::optional<QUuid> id = idOfName(name);
    if (id && !storedIds.contains(*id)) orphans << *id;
  }
  return orphans;
}

void ThumbnailStore::thumbnailIdsOnDisk(QObject* context,
                                        std::function<void(const QList<QUuid>&)> done) {
  lane_.submit(
      [directory = directory_] {
        QList<QUuid> ids;
        for (const QString& name : thumbnailFileNames(directory))
          if (const std::optional<QUuid> id = idOfName(name)) ids << *id;
        return ids;
      },
      context, [done = std::move(done)](const QList<QUuid>& ids) { done(ids); });
}

void ThumbnailStore::deleteAllThumbnails() {
  cache_.clear();
  QDir(directory_).removeRecursively();
  // Renders save into this folder without creating it, so it has to be there again.
  AppPaths::ensurePrivateFolder(directory_);
}

void ThumbnailStore::waitForBackgroundWork() {
  lane_.waitForIdle();
}

std::optional<QImage> ThumbnailStore::makeThumbnail(const QByteArray& imageData,
                                                    const QString& filePath, int maxPixelSize) {
  const ImageDecodeOptions options{.maxPixelSize = maxPixelSize};
  // Bytes that do not decode give nothing; the file path is not tried after them.
  if (!imageData.isEmpty()) return ImageDecoding::decode(imageData, options);
  if (filePath.isEmpty()) return std::nullopt;
  // Decoded as it is read, scaled while decoding: a large file is never held whole.
  return ImageDecoding::decodeFile(filePath, options);
}

std::optional<QByteArray> ThumbnailStore::encodeJpeg(const QImage& image, int quality) {
  if (image.isNull()) return std::nullopt;
  QImage opaque = image;
  if (image.hasAlphaChannel()) {
    // JPEG has no alpha: transparency is flattened onto white.
    opaque = QImage(image.size(), QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the fill must come before drawing.
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(0, 0, image);
  }
  return JpegWriter::encode(opaque, quality);
}

// Counts four bytes a pixel whatever the format, and at least 4 for a null image. A 240 by 240
// thumbnail costs 230,400, so 109 of them fit in kCacheCostLimit, fewer than the count limit of
// 180.
qint64 ThumbnailStore::memoryCost(const QImage& image) {
  return qint64(std::max(image.width(), 1)) * std::max(image.height(), 1) * 4;
}

} // namespace olvu
