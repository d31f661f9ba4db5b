/*
 * Finds folders beside the target by name pattern, then deletes one only if its contents also look
 * like an interrupted export. A folder that fails the content check is counted neither as removed
 * nor as remaining, so the result speaks only of folders this code tried to delete.
 */
#include "backup/clipboard_backup_export_leftovers.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace olvu {

namespace {

constexpr QLatin1StringView kStagedArchive("archive.zip");
// The zip library writes the archive to "<name>.XXXXXX" beside it and renames it when done.
constexpr qsizetype kTemporarySuffixLength = 7;

// Whether the staging folder holds nothing but regular files of the staged archive.
bool holdsOnlyStagedArchive(const QDir& staging) {
  // Hidden and system entries are listed too, so an unexpected one protects the folder from
  // deletion. An empty folder passes.
  const QFileInfoList inside =
      staging.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : inside) {
    // The link test is separate because `isFile` follows links and would accept one that points at
    // a regular file.
    if (entry.isSymLink() || !entry.isFile()) return false;
    if (!isClipboardBackupStagedArchiveName(entry.fileName())) return false;
  }
  return true;
}

} // namespace

bool isClipboardBackupStagedArchiveName(const QString& name) {
  if (name == kStagedArchive) return true;
  if (name.size() != kStagedArchive.size() + kTemporarySuffixLength ||
      !name.startsWith(kStagedArchive + QLatin1Char('.')))
    return false;
  const QStringView random = QStringView(name).sliced(kStagedArchive.size() + 1);
  // The ASCII bound is needed because `isLetterOrNumber` accepts letters of any script.
  // "archive.zip.a1B2c3" passes, "archive.zip.a1B2c-" does not.
  return std::all_of(random.begin(), random.end(),
                     [](QChar c) { return c.unicode() < 128 && (c.isLetterOrNumber()); });
}

ClipboardBackupExportLeftovers removeClipboardBackupExportLeftovers(const QString& target) {
  const QFileInfo info(target);
  const QString prefix = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
  QDir folder = info.absoluteDir();
  ClipboardBackupExportLeftovers result;
  const QFileInfoList entries =
      folder.entryInfoList({prefix + QStringLiteral("??????")},
                           QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  for (const QFileInfo& entry : entries) {
    if (entry.isSymLink() || !entry.isDir()) continue;
    QDir staging(entry.absoluteFilePath());
    if (!holdsOnlyStagedArchive(staging)) continue;
    if (staging.removeRecursively())
      ++result.removed;
    else
      ++result.remaining;
  }
  return result;
}

} // namespace olvu
