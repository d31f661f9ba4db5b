/*
 * Writes the pictures of clipboard items as PNG files into a cache folder and clears them away
 * again. prewarm hands writePng to the worker pool, and the completion records the path that
 * existingPath later returns. File names follow from an item's text and hash, so a file can be
 * found without a recorded path too. A flag per running write is shared with its job to cancel it,
 * and removals run in batches that leave out an item asked for again meanwhile. The daily cleanup
 * goes by image suffix, file time and kept paths, not by item.
 */
#include "quickpaste/commands/materialized_image_files.h"

#include "capture/raster_image_encoding.h"
#include "foundation/preferences.h"
#include "quickpaste/commands/paste_file_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace olvu {
namespace {

constexpr qsizetype kMaxStemLength = 40;
constexpr qsizetype kHashPrefixLength = 8;
constexpr qsizetype kIdPrefixLength = 6;

bool isImageExtension(const QString& suffix) {
  static const QStringList kExtensions{"png",  "jpg",  "jpeg", "gif",  "tif",
                                       "tiff", "heic", "heif", "webp", "bmp"};
  return kExtensions.contains(suffix.toLower());
}

// Callers must pass at most 0xFFFF: the narrowing would turn U+1002F into a slash.
bool isForbiddenStemCharacter(char32_t c) {
  return QStringView(u"/:\\?%*|\"<>\u00B7").contains(QChar(char16_t(c)));
}

} // namespace

MaterializedImageFiles::MaterializedImageFiles(QString cacheRoot, Clock& clock,
                                               Preferences& defaults, QObject* parent,
                                               WorkerPool& pool)
    : QObject(parent), cacheRoot_(std::move(cacheRoot)), clock_(clock), defaults_(defaults),
      pool_(pool) {}

MaterializedImageFiles::~MaterializedImageFiles() {
  for (const auto& cancelled : std::as_const(tasks_))
    cancelled->store(true);
}

QString MaterializedImageFiles::folder() const {
  return QDir(cacheRoot_).filePath(QLatin1String(PasteFileFolder::kFolderName));
}

QString MaterializedImageFiles::sanitizedFileStem(const QString& plainText) {
  QString stem;
  for (char32_t c : plainText.trimmed().toUcs4()) {
    if (c <= 0xFFFF && isForbiddenStemCharacter(c)) c = U'_';
    stem += QString::fromUcs4(&c, 1);
  }
  stem = stem.trimmed();
  if (stem.isEmpty()) return QStringLiteral("screenshot");
  // Cut whole characters: a surrogate pair is never split.
  qsizetype units = 0;
  for (qsizetype count = 0; units < stem.size() && count < kMaxStemLength; ++count)
    units += stem.at(units).isHighSurrogate() && units + 1 < stem.size() ? 2 : 1;
  return stem.left(units);
}

// Text "a/b" with a hash starting 0123456789 gives "a_b_01234567.png", so items with equal text
// and hash share one file.
QString MaterializedImageFiles::primaryFileName(const QString& plainText,
                                                const QString& contentHash) {
  return sanitizedFileStem(plainText) + QLatin1Char('_') + contentHash.left(kHashPrefixLength) +
         QStringLiteral(".png");
}

std::optional<QString> MaterializedImageFiles::writePng(const QString& folder,
                                                        const QByteArray& content,
                                                        const QString& plainText,
                                                        const QString& contentHash,
                                                        const std::atomic<bool>& cancelled) {
  if (content.isEmpty() || !PasteFileFolder::ensure(QFileInfo(folder).path()).size())
    return std::nullopt;
  const QString path = QDir(folder).filePath(primaryFileName(plainText, contentHash));
  if (QFileInfo(path).isFile() && PasteFileFolder::isUsableFilePath(path)) return path;
  if (cancelled) return std::nullopt;
  const std::optional<QByteArray> png = RasterImageEncoding::pngOf(content, &cancelled);
  if (!png || cancelled) return std::nullopt;
  if (!PasteFileFolder::writeFile(path, *png)) return std::nullopt;
  // A cancel that came during the write may belong to a removal that has already run, so the file
  // just written has to go here.
  if (cancelled) {
    QFile::remove(path);
    return std::nullopt;
  }
  return path;
}

std::optional<QString> MaterializedImageFiles::existingPath(const ClipboardItem& item) {
  if (item.contentType() != ClipboardContentType::Image || item.content.isEmpty())
    return std::nullopt;
  // Done before the lookup: a removal still queued for this item must leave out the file that is
  // about to be returned.
  removals_.revive(item.id);
  QString path = paths_.value(item.id);
  // A recorded path can be stale, for instance after the daily cleanup, so the name is worked out
  // afresh before giving up.
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    path = QDir(folder()).filePath(primaryFileName(item.plainText, item.contentHash));
    if (!QFileInfo(path).isFile() || !PasteFileFolder::isUsableFilePath(path)) return std::nullopt;
    paths_.insert(item.id, path);
  }
  // A fresh time keeps a file in use out of the daily cleanup. ReadWrite is needed because
  // WriteOnly alone would empty the file; if it cannot be opened, the path is returned all the
  // same.
  QFile file(path);
  if (file.open(QIODevice::ReadWrite))
    file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
  return path;
}

void MaterializedImageFiles::prewarm(const ClipboardItem& item) {
  if (item.contentType() != ClipboardContentType::Image || item.content.isEmpty()) return;
  if (tasks_.contains(item.id) || existingPath(item)) return;
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  tasks_.insert(item.id, cancelled);
  const QUuid id = item.id;
  // The worker's part takes copies and not this, so it depends on nothing that the destructor
  // ends.
  pool_.submit([folder = folder(), content = item.content, text = item.plainText,
                hash = item.contentHash,
                cancelled] { return writePng(folder, content, text, hash, *cancelled); },
               this,
               [this, id, cancelled](const std::optional<QString>& path) {
                 // After a cancel the same item may have a new write under way; comparing the
                 // flags keeps an old completion from dropping the new entry.
                 if (tasks_.value(id) == cancelled) tasks_.remove(id);
                 if (*cancelled) return;
                 if (!path) {
                   Q_EMIT writeFailed(id);
                   return;
                 }
                 paths_.insert(id, *path);
                 Q_EMIT written(id, *path);
               },
               WorkPriority::Background);
}

// With the whole item at hand, files left from an earlier run can be named from its text and hash,
// even with no recorded path.
void MaterializedImageFiles::removeArtifacts(const ClipboardItem& item) {
  if (const auto task = tasks_.take(item.id)) task->store(true);
  startRemoval({{item.id, paths_.take(item.id), item.contentType() == ClipboardContentType::Image,
                 item.plainText, item.contentHash}},
               {});
}

void MaterializedImageFiles::removeArtifacts(const QList<QUuid>& ids,
                                             const QList<QUuid>& imageIds) {
  std::vector<Removal> known;
  // Only what was written or asked for in this run is remembered, usually none of a pruning
  // pass's items: the maps are looked at only when they hold something.
  if (!tasks_.isEmpty() || !paths_.isEmpty()) {
    for (const QUuid& id : ids) {
      if (const auto task = tasks_.take(id)) task->store(true);
      if (QString path = paths_.take(id); !path.isEmpty()) known.push_back({id, std::move(path)});
    }
  }
  startRemoval(std::move(known), imageIds);
}

void MaterializedImageFiles::startRemoval(std::vector<Removal> removals,
                                          const QList<QUuid>& imageIds) {
  if (removals.empty() && imageIds.isEmpty()) return;
  // Opened before the job is queued, so that an item asked for again at any time up to its turn is
  // spared; the completion closes it.
  auto batch = removals_.begin();
  // Listing the folder and removing files is file work: one worker job does all of it.
  pool_.submit(
      [folder = folder(), removals = std::move(removals), imageIds, batch] {
        const auto removeUnlessRevived = [&](const Removal& removal) {
          batch->removeUnlessRevived(removal.id, [&] {
            removeFilesOf(folder, removal.knownPath, removal.isImage, removal.plainText,
                          removal.contentHash, removal.id);
          });
        };
        for (const Removal& removal : removals)
          removeUnlessRevived(removal);
        for (const QUuid& id : imageIds)
          removeUnlessRevived({id, {}, true});
      },
      this, [this, batch] { removals_.end(batch); }, WorkPriority::Background);
}

// Tries the recorded path, then the names an image can have: "a_b_01234567.png", the same with an
// underscore and six characters of the id, and the full hash, a dash and the file name. The folder
// listing then catches other image suffixes and endings.
void MaterializedImageFiles::removeFilesOf(const QString& folder, const QString& knownPath,
                                           bool isImage, const QString& plainText,
                                           const QString& contentHash, const QUuid& itemId) {
  if (!knownPath.isEmpty()) QFile::remove(knownPath);
  if (!isImage) return;
  const QDir dir(folder);
  const QString stem = sanitizedFileStem(plainText);
  const QString prefix = contentHash.left(kHashPrefixLength);
  const QString primary = stem + QLatin1Char('_') + prefix;
  QFile::remove(dir.filePath(primary + QStringLiteral(".png")));
  QFile::remove(dir.filePath(primary + QLatin1Char('_') +
                             itemId.toString(QUuid::WithoutBraces).left(kIdPrefixLength) +
                             QStringLiteral(".png")));
  if (!contentHash.isEmpty()) {
    QFile::remove(dir.filePath(contentHash + QLatin1Char('-') +
                               PasteFileFolder::sanitizedFileName(plainText)));
  }
  // With no hash and no text the tests below would look for "screenshot__" and "-", which can
  // match other items' files.
  if (prefix.isEmpty()) return;
  for (const QFileInfo& entry : dir.entryInfoList(QDir::Files)) {
    const QString name = entry.fileName();
    if (!isImageExtension(entry.suffix())) continue;
    if (name == primary + QStringLiteral(".png") || name.startsWith(primary + QLatin1Char('_')) ||
        name.startsWith(contentHash + QLatin1Char('-')))
      QFile::remove(entry.filePath());
  }
}

void MaterializedImageFiles::cancelAll() {
  for (const auto& cancelled : std::as_const(tasks_))
    cancelled->store(true);
  // Emptied at once, so a new prewarm of the same item need not wait for the cancelled job to end.
  tasks_.clear();
}

// A second call for a path replaces the earlier time. The path must be spelled as the folder
// listing gives it, since the cleanup compares strings.
void MaterializedImageFiles::keepUntil(const QString& path, const QDateTime& until) {
  kept_.insert(path, until);
}

void MaterializedImageFiles::runDailyCleanupIfNeeded() {
  const QDateTime now = clock_.now().toLocalTime();
  const auto last = defaults_.date(QLatin1String(kLastCleanupKey));
  if (last && last->toLocalTime().date() == now.date()) return;
  // Noted before the work starts, so a cleanup that fails is not tried again until the next local
  // day.
  defaults_.set(QLatin1String(kLastCleanupKey), now.toUTC());
  // Local midnight: on a run at 00:05, a file from 23:59 the evening before goes and one from
  // 00:01 stays.
  const QDateTime cutoff = now.date().startOfDay();
  kept_.removeIf([&](const auto& entry) { return entry.value() <= now; });
  pool_.start([folder = folder(), cutoff,
               kept = kept_.keys()] { removeImageFilesOlderThan(folder, cutoff, kept); },
              WorkPriority::Background);
}

void MaterializedImageFiles::removeImageFilesOlderThan(const QString& folder,
                                                       const QDateTime& cutoff,
                                                       const QStringList& kept) {
  for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks)) {
    if (!isImageExtension(entry.suffix()) || kept.contains(entry.filePath())) continue;
    const QDateTime modified = entry.lastModified();
    if (modified.isValid() && modified < cutoff) QFile::remove(entry.filePath());
  }
}

QString
MaterializedImageFiles::downloadContentType(const std::optional<QString>& referencedFilePath,
                                            const QByteArray& inlineData) {
  if (referencedFilePath && !QFileInfo(*referencedFilePath).suffix().isEmpty()) {
    // Goes by the name and does not read the file: "photo.jpg" gives image/jpeg. An unknown suffix
    // yields the default type and falls through to the inline data, then to image/png.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(*referencedFilePath, QMimeDatabase::MatchExtension);
    if (type.isValid() && !type.isDefault()) return type.name();
  }
  return RasterImageEncoding::contentType(inlineData).value_or(QStringLiteral("image/png"));
}

} // namespace olvu
