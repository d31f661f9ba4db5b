/*
 * Saves image and file items to a place the user picks. Both save methods check what they need,
 * lock the panel, run the dialog on the calling thread and pass the writing to the worker pool,
 * whose completion unlocks the panel again. Once `lock` has run, each way out goes through
 * `unlock`, which also emits `saveFinished`; the checks before it return without either. The
 * static helpers choose name, format and bytes from the same sources in the same order, so that
 * they agree with each other.
 */
#include "quickpaste/data/quick_paste_item_downloads.h"

#include "capture/raster_image_encoding.h"
#include "foundation/regular_file.h"
#include "foundation/worker_pool.h"
#include "quickpaste/data/quick_paste_save_panel.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cstdio>

namespace olvu {

namespace {

const QString kPng = QStringLiteral("image/png");
// Far above any image a history holds; a file past it is not read into memory.
constexpr qint64 kMaxImageFileBytes = qint64(1) << 30;
// 1 MiB per read, so copying a large file does not need memory for the whole of it.
constexpr qint64 kCopyChunk = 1 << 20;

std::optional<QString> filePathOf(const ClipboardItem& item) {
  const std::optional<QUrl> url = item.resolvedStoredFileURL();
  if (!url || !url->isLocalFile()) return std::nullopt;
  return url->toLocalFile();
}

// The MIME type a file name's extension names, when it names one.
std::optional<QString> mimeTypeForExtension(const QString& path) {
  if (QFileInfo(path).suffix().isEmpty()) return std::nullopt;
  // Matching by extension looks at the name alone and does not open the file, so it also works for
  // one that has gone. An unknown extension yields the default type, which counts as no answer.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return std::nullopt;
  return type.name();
}

QString preferredSuffix(const QString& mimeType) {
  const QString suffix = QMimeDatabase().mimeTypeForName(mimeType).preferredSuffix();
  return suffix.isEmpty() ? QStringLiteral("png") : suffix;
}

// Pictures stored as HEIC are our own compression of what was copied (almost always PNG or
// TIFF); many Linux viewers cannot open HEIF, so those are saved as PNG.
bool savedAsPng(const std::optional<QString>& storedType) {
  // Bytes of no recognised type count too, which is why `preferredDownloadContentType` may
  // dereference the type whenever this returns false.
  return !storedType || *storedType == QLatin1String("image/heic") ||
         *storedType == QLatin1String("image/heif");
}

// The part of an item's id that differs between items: ids are time-ordered, so their first
// characters are the same for every item made within a minute or so.
QString distinctIdPart(const QUuid& id) {
  // An id ending in 9f3c1a2b gives 9F3C1A2B, and a PNG picture is then suggested as
  // Image-9F3C1A2B.png.
  return id.toString(QUuid::WithoutBraces).toUpper().right(8);
}

bool sameFile(const QString& a, const QString& b) {
  const QFileInfo left(a), right(b);
  // Canonical paths resolve symbolic links, so a link and its target count as one file. They are
  // empty for a missing file, hence the comparison of cleaned absolute paths below, where
  // /a/b/../x.png equals /a/x.png.
  if (left.exists() && right.exists()) return left.canonicalFilePath() == right.canonicalFilePath();
  return QDir::cleanPath(left.absoluteFilePath()) == QDir::cleanPath(right.absoluteFilePath());
}

} // namespace

QuickPasteItemDownloads::QuickPasteItemDownloads(Hooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)) {}

void QuickPasteItemDownloads::lock() {
  if (hooks_.activateApplication) hooks_.activateApplication();
  if (hooks_.setInteractionLocked) hooks_.setInteractionLocked(true);
}

void QuickPasteItemDownloads::unlock() {
  if (hooks_.setInteractionLocked) hooks_.setInteractionLocked(false);
  Q_EMIT saveFinished();
}

void QuickPasteItemDownloads::downloadQuickPasteItem(const ClipboardItem& item) {
  switch (item.contentType()) {
  case ClipboardContentType::File:
    saveFileItem(item);
    break;
  case ClipboardContentType::Image:
    saveImageItem(item);
    break;
  default:
    break;
  }
}

QString QuickPasteItemDownloads::preferredDownloadContentType(const ClipboardItem& item) {
  if (const std::optional<QString> path = filePathOf(item))
    if (const std::optional<QString> type = mimeTypeForExtension(*path)) return *type;
  const std::optional<QString> stored = RasterImageEncoding::contentType(item.content);
  return savedAsPng(stored) ? kPng : *stored;
}

QString QuickPasteItemDownloads::suggestedDownloadFileName(const ClipboardItem& item) {
  if (const std::optional<QString> path = filePathOf(item)) return QFileInfo(*path).fileName();
  return QStringLiteral("Image-%1.%2")
      .arg(distinctIdPart(item.id), preferredSuffix(preferredDownloadContentType(item)));
}

Expected<QByteArray> QuickPasteItemDownloads::imageDataForDownload(const QImage& image,
                                                                   const ClipboardItem& item) {
  // A file that is missing, not regular or over the size limit does not end the save: the stored
  // bytes are tried next.
  if (const std::optional<QString> path = filePathOf(item))
    if (std::optional<QByteArray> bytes = readRegularFile(*path, kMaxImageFileBytes)) return *bytes;
  if (!item.content.isEmpty()) {
    if (!savedAsPng(RasterImageEncoding::contentType(item.content))) return item.content;
    // When the stored picture cannot be turned into PNG, control falls through to encoding
    // `image`, the last source before the error.
    if (std::optional<QByteArray> png = RasterImageEncoding::pngOf(item.content)) return *png;
  }
  if (std::optional<QByteArray> png = RasterImageEncoding::pngData(image)) return *png;
  return std::unexpected(Error::file(kFileWriteUnknown, QString()));
}

Expected<void> QuickPasteItemDownloads::replaceFileWithCopy(const QString& source,
                                                            const QString& destination) {
  QFile input(source);
  if (!isRegularFile(source) || !input.open(QIODevice::ReadOnly))
    return makeError(QStringLiteral("copy"), 1, input.errorString());
  const QFileInfo target(destination);
  // Created in the target's own directory because a rename cannot cross file systems. For
  // report.pdf the name is .report.pdf. followed by six generated characters.
  QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".XXXXXX"));
  if (!temporary.open()) return makeError(QStringLiteral("copy"), 2, temporary.errorString());
  QByteArray chunk;
  // An empty read means the end of the file or a read error; the check after the loop tells them
  // apart, so a truncated copy never replaces the target.
  while (!(chunk = input.read(kCopyChunk)).isEmpty()) {
    if (temporary.write(chunk) != chunk.size())
      return makeError(QStringLiteral("copy"), 3, temporary.errorString());
  }
  if (input.error() != QFileDevice::NoError || !temporary.flush())
    return makeError(QStringLiteral("copy"), 4, input.errorString());
  // A temporary file is created readable and writable by its owner alone; without this the copy
  // would keep that mode instead of the source's.
  temporary.setPermissions(input.permissions());
  // rename(2) replaces the target in one step; until then the old file is whole.
  if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                  QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
    return std::unexpected(Error::posix(errno, destination));
  // The failure returns above leave auto-removal on, so a partial copy is deleted with
  // `temporary`. After the rename its contents live under the target's name.
  temporary.setAutoRemove(false);
  return {};
}

void QuickPasteItemDownloads::saveImageItem(const ClipboardItem& item) {
  // The preview is required even when the item's file or stored bytes end up being saved, since it
  // is the fallback `imageDataForDownload` receives.
  const std::optional<QImage> image =
      hooks_.previewImage ? hooks_.previewImage(item) : std::nullopt;
  if (!image || !hooks_.savePanel) {
    if (hooks_.beep) hooks_.beep();
    return;
  }
  lock();
  const std::optional<QString> destination =
      hooks_.savePanel->run({.suggestedName = suggestedDownloadFileName(item),
                             .mimeType = preferredDownloadContentType(item)});
  if (hooks_.dialogClosed) hooks_.dialogClosed();
  if (!destination) {
    unlock();
    return;
  }
  // Holds its own copies of image, item and path, because it runs on a worker after this method
  // has returned and the caller's `item` may be gone.
  auto write = [image = *image, item, path = *destination]() -> bool {
    const Expected<QByteArray> bytes = imageDataForDownload(image, item);
    if (!bytes) return false;
    QSaveFile file(path);
    // QSaveFile writes beside the target and puts the result in place at `commit`, so a failed or
    // short write leaves an existing file as it was.
    return file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size() && file.commit();
  };
  // The panel stays locked until the result arrives; a failure beeps first and then unlocks like a
  // success.
  hooks_.pool->submit(write, this, [this](bool written) {
    if (!written && hooks_.beep) hooks_.beep();
    unlock();
  });
}

void QuickPasteItemDownloads::saveFileItem(const ClipboardItem& item) {
  const std::optional<QString> source = filePathOf(item);
  if (!source || !hooks_.savePanel) {
    if (hooks_.showDownloadFailed) hooks_.showDownloadFailed();
    return;
  }
  lock();
  const std::optional<QString> destination = hooks_.savePanel->run(
      {.suggestedName = QFileInfo(*source).fileName(), .mimeType = mimeTypeForExtension(*source)});
  if (hooks_.dialogClosed) hooks_.dialogClosed();
  // Choosing the source itself ends like a cancelled dialog, with no copy and no failure banner.
  if (!destination || sameFile(*source, *destination)) {
    unlock();
    return;
  }
  // The copy's error is reduced to a bool, so the banner is the same whichever step failed.
  hooks_.pool->submit(
      [source = *source, path = *destination] { return bool(replaceFileWithCopy(source, path)); },
      this,
      [this](bool copied) {
        if (!copied && hooks_.showDownloadFailed) hooks_.showDownloadFailed();
        unlock();
      });
}

} // namespace olvu
