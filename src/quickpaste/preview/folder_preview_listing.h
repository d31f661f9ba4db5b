#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace olvu {

struct FolderPreviewEntry {
  QString path;
  QString name;
  QString subtitle;
  QString symbolName;
  bool isDirectory = false;
};

struct FolderPreviewSummary {
  QString folderName;
  qint64 folderCount = 0;
  qint64 fileCount = 0;
  std::optional<QDateTime> modified;
  QList<FolderPreviewEntry> entries; // at most ten, folders first
  qint64 remainingItemCount = 0;
};

// Either a summary or the message saying why the folder cannot be shown.
struct FolderPreviewLoadState {
  std::optional<FolderPreviewSummary> summary;
  QString failureMessage; // lookup key
};

// Reads a folder for its preview card: one shallow listing, hidden entries skipped, every
// visible child counted, the first ten of the listing kept and sorted folders first. Blocking:
// run it on a worker.
namespace FolderPreviewListing {

inline constexpr int kMaxEntries = 10;

FolderPreviewLoadState build(const QString& folderPath, const QString& localeId = {});
// Folders first, then by the file manager's name order; stable.
void sortEntries(QList<FolderPreviewEntry>& entries, const QString& localeId = {});
// "文件夹", the MIME type's description, or "PNG 文件" / "文件" (lookup keys and values).
QString subtitle(const QString& path, bool isDirectory, const QLocale& locale);
QString symbolName(const QString& path, bool isDirectory);
QColor iconBackgroundColor(const QString& symbolName);
QColor iconForegroundColor(const QString& symbolName, bool dark);
QString summaryText(const FolderPreviewSummary& summary, const QLocale& locale);

} // namespace FolderPreviewListing
} // namespace olvu
