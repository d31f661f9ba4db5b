/*
 * Supplies card thumbnails, asking the thumbnail store first and generating an image only on a
 * miss. For a snapshot, the source is a file path or image bytes read through withContent, which
 * merges simultaneous reads of one item; a stored item goes through generate instead. Preloading
 * picks candidates from a list and walks them one by one through the same snapshot route, also
 * asking for each inline image's materialized copy.
 */
#include "quickpaste/data/quick_paste_thumbnails.h"

#include "capture/thumbnail_store.h"
#include "foundation/persistence/model_context.h"

#include <QFileInfo>
#include <QPointer>
#include <QSet>

namespace olvu {
namespace {

// Judges by the last suffix alone, ignoring case: "shot.old.PNG" gives "png" and matches. The file
// is not opened.
bool isImageFilePath(const QString& path) {
  static const QSet<QString> extensions{
      QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
      QStringLiteral("gif"),  QStringLiteral("webp"), QStringLiteral("heic"),
      QStringLiteral("heif"), QStringLiteral("tiff"), QStringLiteral("bmp")};
  return extensions.contains(QFileInfo(path).suffix().toLower());
}

// The item's image bytes, read on demand (list and look-up fetches leave them out).
QByteArray contentOf(persistence::ModelContext& context, const StoredClipboardItem& item) {
  static const int attribute = ClipboardItem::schema().indexOf(QLatin1StringView("content"));
  // Asks whether the attribute was loaded instead of testing for empty bytes, since bytes left out
  // by a fetch and truly empty content would look the same.
  if (item.isLoaded(attribute)) return item->content;
  auto value = context.loadAttribute(persistence::PersistenceTraits<ClipboardItem>::entity(),
                                     item.objectID, attribute);
  return value ? value->toByteArray() : QByteArray();
}

} // namespace

QuickPasteThumbnails::QuickPasteThumbnails(persistence::ModelContext& context,
                                           ThumbnailStore& thumbnails, Hooks hooks, QObject* parent)
    : QObject(parent), context_(context), thumbnails_(thumbnails), hooks_(std::move(hooks)) {}

std::optional<StoredClipboardItem> QuickPasteThumbnails::clipboardItem(const QUuid& id) {
  return ClipboardItemLookup::clipboardItem(context_, id);
}

// A resolved file path takes precedence: an image that has both a path and inline data is not
// treated as inline.
bool QuickPasteThumbnails::hasInlineImage(const QuickPasteItemSnapshot& snapshot) {
  return snapshot.contentType == ClipboardContentType::Image && !snapshot.resolvedFilePath &&
         snapshot.hasInlineContentData;
}

void QuickPasteThumbnails::quickPasteThumbnailImage(const QuickPasteItemSnapshot& snapshot,
                                                    QObject* context, Callback done) {
  // Either object may be destroyed while the lookup or the read is under way, so both are held as
  // guarded pointers and tested again in the callbacks.
  QPointer<QuickPasteThumbnails> self(this);
  QPointer<QObject> receiver(context);
  thumbnails_.thumbnailAsync(
      snapshot.id, context, [self, snapshot, receiver, done](const QImage& cached) {
        // If this object is gone, the caller still gets its answer, which may be a null image,
        // because nothing can be generated any more.
        if (!cached.isNull() || !self) {
          done(cached);
          return;
        }
        if (!hasInlineImage(snapshot)) {
          const QString path = snapshot.resolvedFilePath.value_or(QString());
          self->thumbnails_.generateAndFetch({}, path, snapshot.id, receiver, done);
          return;
        }
        // A read the card's PNG copy asked for at first sight serves this too.
        self->withContent(snapshot.id, [self, id = snapshot.id, receiver,
                                        done](const std::optional<ClipboardItem>& item) {
          if (!self || !receiver) return;
          if (!item) {
            done(QImage()); // gone meanwhile: no thumbnail
            return;
          }
          self->thumbnails_.generateAndFetch(item->content, {}, id, receiver, done);
        });
      });
}

void QuickPasteThumbnails::prewarmImageCopy(const QuickPasteItemSnapshot& snapshot,
                                            std::function<bool()> stillWanted) {
  if (!hasInlineImage(snapshot) || !hooks_.prewarmMaterializedImagePath) return;
  const auto written = [this, id = snapshot.id] {
    return hooks_.hasMaterializedImagePath && hooks_.hasMaterializedImagePath(id);
  };
  // Tested here to spare the read, and again in the callback because the copy may have been
  // written while the bytes were being read.
  if (written()) return;
  withContent(snapshot.id, [this, written, stillWanted = std::move(stillWanted)](
                               const std::optional<ClipboardItem>& item) {
    if (!item || written() || (stillWanted && !stillWanted())) return;
    hooks_.prewarmMaterializedImagePath(StoredClipboardItem(*item));
  });
}

// The first request for an id starts the read and later ones only join its queue. For example,
// preloadFrom asks for the image copy first; if that read is still running when the thumbnail
// lookup misses, the thumbnail becomes the second waiter and both get the same item. Without a
// read hook, the callback gets none at once.
void QuickPasteThumbnails::withContent(const QUuid& id, ItemCallback done) {
  if (!hooks_.readItemWithContent) {
    done(std::nullopt);
    return;
  }
  QList<ItemCallback>& waiting = reading_[id];
  waiting.append(std::move(done));
  if (waiting.size() > 1) return;
  hooks_.readItemWithContent(id, this, [this, id](const std::optional<ClipboardItem>& item) {
    // Taking the queue out before running it means that a callback asking for the same id again
    // starts a new read instead of growing the list being walked.
    for (const ItemCallback& callback : reading_.take(id))
      callback(item);
  });
}

void QuickPasteThumbnails::quickPasteThumbnailImage(const StoredClipboardItem& item,
                                                    QObject* context, Callback done) {
  if (item->contentType() != ClipboardContentType::Image) {
    done(QImage());
    return;
  }
  QPointer<QuickPasteThumbnails> self(this);
  thumbnails_.thumbnailAsync(item->id, context, [self, item, context, done](const QImage& cached) {
    if (!cached.isNull() || !self) {
      done(cached);
      return;
    }
    // Bytes are requested only when the item has no stored file, which avoids loading a large
    // attribute for nothing.
    self->generate(item->id, item, !item->resolvedStoredFileURL(), context, done);
  });
}

// The materialized preview is preferred, and the stored file is used only when that path is
// missing or empty. Bytes and a path may both be passed on; without an item, both are empty.
void QuickPasteThumbnails::generate(const QUuid& id, const std::optional<StoredClipboardItem>& item,
                                    bool useBytes, QObject* context, Callback done) {
  QByteArray bytes;
  QString filePath;
  if (item) {
    if (useBytes) bytes = contentOf(context_, *item);
    if (hooks_.materializedPreviewPath)
      filePath = hooks_.materializedPreviewPath(*item).value_or(QString());
    if (filePath.isEmpty()) {
      if (const auto url = (*item)->resolvedStoredFileURL()) filePath = url->toLocalFile();
    }
  }
  thumbnails_.generateAndFetch(bytes, filePath, id, context, std::move(done));
}

QList<QuickPasteItemSnapshot>
QuickPasteThumbnails::thumbnailPreloadCandidates(const QList<QuickPasteItemSnapshot>& snapshots) {
  QList<QuickPasteItemSnapshot> candidates;
  for (const auto& snapshot : snapshots) {
    // The limit counts accepted candidates, not snapshots looked at, so text cards ahead of the
    // images do not use it up.
    if (candidates.size() == kPreloadLimit) break;
    const bool image = snapshot.contentType == ClipboardContentType::Image &&
                       (snapshot.hasInlineContentData || snapshot.resolvedFilePath);
    const bool imageFile = snapshot.contentType == ClipboardContentType::File &&
                           snapshot.resolvedFilePath && isImageFilePath(*snapshot.resolvedFilePath);
    if (image || imageFile) candidates.append(snapshot);
  }
  return candidates;
}

void QuickPasteThumbnails::preloadQuickPasteThumbnails(
    const QList<QuickPasteItemSnapshot>& snapshots) {
  preloadFrom(thumbnailPreloadCandidates(snapshots), 0);
}

// Calls itself from the thumbnail callback with the next index, and stops once the index reaches
// the list's size; an empty list ends at once. The chain advances only when that callback runs, so
// a null image must be reported too, or the remaining cards would not be loaded.
void QuickPasteThumbnails::preloadFrom(QList<QuickPasteItemSnapshot> candidates, qsizetype next) {
  if (next >= candidates.size()) return;
  const QuickPasteItemSnapshot snapshot = candidates[next];
  // Comes before the thumbnail request so that its read can serve both. The null predicate means
  // that the copy is wanted regardless of what is on show later.
  prewarmImageCopy(snapshot, nullptr);
  // One card at a time: the next starts when this one's thumbnail is in.
  quickPasteThumbnailImage(snapshot, this, [this, candidates, next](const QImage&) {
    preloadFrom(candidates, next + 1);
  });
}

} // namespace olvu
