/*
 * Resolves a clipboard item to a preview file in two stages. On the caller's thread it looks for
 * an existing copy or a remembered URL; failing that, it copies what it needs out of the item and
 * queues a job that writes, converts or copies the file. Jobs work on their own copy of the folder
 * value, while urlCache_ is touched only outside them, in the calls and completion callbacks. The
 * lane runs one job at a time, so the folder is prepared before the first prune and before later
 * writes.
 */
#include "preview/quick_look_preview_materializer.h"

#include "capture/raster_image_encoding.h"
#include "foundation/app_paths.h"
#include "foundation/uuid_text.h"
#include "model/clipboard_item.h"

#include <QDir>
#include <QFileInfo>

namespace olvu {

namespace {

// What the worker needs of an item, read on the GUI thread.
struct PreviewRequest {
  // Names text and image previews. File copies are named by contentHash instead, so items with
  // equal contents and extension share one copy.
  QUuid id;
  // Decides which fields below are filled; the others stay empty.
  ClipboardContentType type = ClipboardContentType::Text;
  QString text;
  QByteArray imageBytes;
  QString sourcePath;
  QString contentHash;
};

std::optional<QUrl> toURL(const std::optional<QString>& path) {
  if (!path) return std::nullopt;
  return QUrl::fromLocalFile(*path);
}

std::optional<QString> textPreview(const PreviewCacheFolder& folder, const PreviewRequest& request,
                                   const QDateTime& now) {
  if (request.text.isEmpty()) return std::nullopt;
  // Code goes to "<id>.swift", text and links to "<id>.txt". An extension added here must also be
  // added to removePreviewFiles, or those files stay until pruning.
  const QString extension = request.type == ClipboardContentType::Code ? QStringLiteral(".swift")
                                                                       : QStringLiteral(".txt");
  return folder.writeFile(uuidText(request.id) + extension, request.text.toUtf8(), now);
}

std::optional<QString> imagePreview(const PreviewCacheFolder& folder, const PreviewRequest& request,
                                    const QDateTime& now) {
  // The preview is PNG whatever the stored bytes were, so its name can always end in .png; bytes
  // that yield no PNG give no preview.
  const std::optional<QByteArray> png = RasterImageEncoding::pngOf(request.imageBytes);
  if (!png) return std::nullopt;
  return folder.writeFile(uuidText(request.id) + QStringLiteral(".png"), *png, now);
}

// A copy when the file qualifies, else the file itself (shown in place, not remembered).
std::optional<QString> filePreview(const PreviewCacheFolder& folder, const PreviewRequest& request,
                                   const QDateTime& now) {
  if (request.sourcePath.isEmpty()) return std::nullopt;
  // A source already in the folder serves as its own preview; copying it would only make a second
  // file.
  if (folder.contains(request.sourcePath)) return request.sourcePath;
  // The name comes from the content hash, so a file already bearing it is taken as the same
  // contents and the copy is skipped.
  if (const auto name = PreviewCacheFolder::fileCopyName(request.contentHash, request.sourcePath)) {
    if (folder.hasRegularFile(*name)) {
      // Must come before the prune that ends this job: a copy last used four days ago (345,600 s)
      // is past kMaxAge (259,200 s) and would be deleted just as its path is returned.
      folder.touch(folder.filePath(*name), now);
      return folder.filePath(*name);
    }
    if (const auto copy = folder.copyFile(request.sourcePath, *name, now)) return copy;
  }
  // Reached when the hash gives no name or the copy was refused or failed, for example for a file
  // above kMaxCopyBytes.
  return request.sourcePath;
}

} // namespace

QuickLookPreviewMaterializer::QuickLookPreviewMaterializer(const QString& cacheDirectory,
                                                           Clock& clock, QObject* parent,
                                                           WorkerPool& pool)
    : QObject(parent), folder_(cacheDirectory), clock_(clock),
      lane_(pool, 1, WorkPriority::Normal) {
  // Queued first because the prune and all writes need the folder. The job captures the folder by
  // value and so does not depend on this object.
  lane_.start([folder = folder_] { folder.prepare(); });
  pruneCacheIfNeeded();
}

QuickLookPreviewMaterializer::~QuickLookPreviewMaterializer() = default;

QString QuickLookPreviewMaterializer::defaultCacheDirectory() {
  const QString base = AppPaths::caches();
  // A cache directory that does not exist is not created here; the temporary folder is used
  // instead.
  if (base.isEmpty() || !QFileInfo(base).isDir()) return temporaryCacheDirectory();
  return base + QLatin1Char('/') + QLatin1String(PreviewCacheFolder::kFolderName);
}

QString QuickLookPreviewMaterializer::temporaryCacheDirectory() {
  return QDir::tempPath() + QLatin1Char('/') + PreviewCacheFolder::sharedPlaceName();
}

std::optional<QUrl> QuickLookPreviewMaterializer::previewURL(const ClipboardItem& item,
                                                             Callback done) {
  // One timestamp serves the touch, the write and the prune of this request, so a file just
  // written has age zero when the same job prunes.
  const QDateTime now = clock_.now();
  auto touchLater = [this, now](const QUrl& url) {
    lane_.start([folder = folder_, path = url.toLocalFile(), now] { folder.touch(path, now); });
  };
  // Looked up on disk before urlCache_, because primeFilePreviewCacheIfPossible makes copies
  // without entering them there.
  if (item.contentType() == ClipboardContentType::File) {
    if (const auto existing = existingMaterializedFilePreviewURL(item, cacheDirectory())) {
      touchLater(*existing);
      urlCache_.insert(item.id, *existing);
      return existing;
    }
  }
  if (const auto cached = urlCache_.constFind(item.id); cached != urlCache_.cend()) {
    // Pruning deletes files without updating urlCache_, so a remembered URL may be stale; it then
    // falls through to a new job.
    if (QFileInfo::exists(cached->toLocalFile())) {
      touchLater(*cached);
      return *cached;
    }
  }

  // The job gets copies of the needed fields because the item is only borrowed for this call.
  PreviewRequest request;
  request.id = item.id;
  request.type = item.contentType();
  switch (request.type) {
  case ClipboardContentType::Text:
  case ClipboardContentType::Link:
  case ClipboardContentType::Code:
    request.text = item.plainText;
    break;
  case ClipboardContentType::Image:
    request.imageBytes = item.content;
    break;
  case ClipboardContentType::File:
    // Without a local URL sourcePath stays empty, and filePreview then answers with nothing.
    if (const auto url = item.resolvedStoredFileURL(); url && url->isLocalFile())
      request.sourcePath = url->toLocalFile();
    request.contentHash = item.contentHash;
    break;
  }
  auto work = [folder = folder_, request = std::move(request), now]() -> std::optional<QString> {
    std::optional<QString> path;
    switch (request.type) {
    case ClipboardContentType::Image:
      path = imagePreview(folder, request, now);
      break;
    case ClipboardContentType::File:
      path = filePreview(folder, request, now);
      break;
    default:
      path = textPreview(folder, request, now);
      break;
    }
    // Runs after the write so that the new file counts towards kMaxTotalBytes; a failed preview
    // adds nothing and skips it.
    if (path) folder.prune(now);
    return path;
  };
  lane_.submit(std::move(work), this,
               [this, id = item.id, done = std::move(done)](const std::optional<QString>& path) {
                 // Only files inside the folder are remembered. A path outside it is the user's
                 // original, so the entry is dropped and the next request tries for a copy again.
                 // A failed job leaves an earlier entry as it was.
                 if (path) {
                   if (folder_.contains(*path))
                     urlCache_.insert(id, QUrl::fromLocalFile(*path));
                   else
                     urlCache_.remove(id);
                 }
                 if (done) done(toURL(path));
               });
  // Here nothing means "not yet"; the job's result, even a failure, goes to done.
  return std::nullopt;
}

std::optional<QUrl>
QuickLookPreviewMaterializer::existingMaterializedFilePreviewURL(const ClipboardItem& item,
                                                                 const QString& cacheDirectory) {
  const PreviewCacheFolder folder(cacheDirectory);
  // fileCopyName takes its extension from a path, so a stand-alone extension is given a dummy
  // base: "pdf" becomes "x.pdf" and yields "file-<hash>.pdf". The lookup succeeds only if the copy
  // was made with the same extension.
  const auto name = PreviewCacheFolder::fileCopyName(
      item.contentHash, QStringLiteral("x.") + previewPathExtension(item));
  if (!name || !folder.hasRegularFile(*name)) return std::nullopt;
  return QUrl::fromLocalFile(folder.filePath(*name));
}

std::optional<QUrl> QuickLookPreviewMaterializer::primeFilePreviewCacheFromPasteboardIfPossible(
    const Pasteboard&, const QString&, const QString&) {
  return std::nullopt;
}

void QuickLookPreviewMaterializer::primeFilePreviewCacheIfPossible(const QString& sourcePath,
                                                                   const QString& contentHash,
                                                                   Callback done) {
  auto work = [folder = folder_, sourcePath, contentHash,
               now = clock_.now()]() -> std::optional<QString> {
    std::optional<QString> copy;
    const auto name = PreviewCacheFolder::fileCopyName(contentHash, sourcePath);
    if (name && folder.shouldCopy(sourcePath)) {
      // Unlike filePreview, this does not look for an existing copy first, so the contents are
      // written anew.
      copy = folder.copyFile(sourcePath, *name, now);
      folder.prune(now);
    }
    return copy;
  };
  // Nothing is reported both for a file that did not qualify and for a failed copy. urlCache_ is
  // left alone, as no item id is known here; previewURL finds the copy by its name.
  lane_.submit(std::move(work), this, [done = std::move(done)](const std::optional<QString>& copy) {
    if (done) done(toURL(copy));
  });
}

void QuickLookPreviewMaterializer::removePreviewFiles(const QList<QUuid>& ids) {
  if (ids.isEmpty()) return;
  // Only the previews shown in this run are remembered, a few beside a pruning pass's items.
  if (!urlCache_.isEmpty()) {
    // Forgotten at once: until the queued removal runs, the files still exist and would pass
    // previewURL's existence check.
    for (const QUuid& id : ids)
      urlCache_.remove(id);
  }
  lane_.start([folder = folder_, ids] {
    QStringList names;
    names.reserve(ids.size() * 3);
    // The items' types are not known here, so each id contributes every name it could have had:
    // two ids give six names.
    for (const QUuid& id : ids) {
      const QString base = uuidText(id);
      names << base + QStringLiteral(".txt") << base + QStringLiteral(".swift")
            << base + QStringLiteral(".png");
    }
    folder.removeFiles(names);
  });
}

void QuickLookPreviewMaterializer::pruneCacheIfNeeded(std::function<void()> done) {
  // The time is read when the prune is requested, not when the job runs, so waiting in the lane
  // does not age files.
  lane_.submit([folder = folder_, now = clock_.now()] { folder.prune(now); }, this,
               [done = std::move(done)] {
                 if (done) done();
               });
}

void QuickLookPreviewMaterializer::waitForBackgroundWork() {
  lane_.waitForIdle();
}

QString QuickLookPreviewMaterializer::previewPathExtension(const ClipboardItem& item) {
  for (const std::optional<QString>& path :
       {item.resolvedStoredFilePath(), item.quickPasteResolvedFilePath(),
        std::optional<QString>(item.plainText)}) {
    // The first non-empty path decides, even if it has no usable extension; later candidates are
    // then not tried.
    if (path && !path->isEmpty()) return PreviewCacheFolder::safeExtension(*path);
  }
  return {};
}

} // namespace olvu
