/*
 * Keeps one scanned index and replaces it in place when the folders' newest modification time
 * changes.
 */
#include "platform/linux/desktop_file_index_cache.h"

#include <QFileInfo>

namespace olvu {
namespace {

// The newest modification time of the application folders.
QDateTime applicationFoldersStamp(const QStringList& folders) {
  QDateTime newest;
  for (const QString& folder : folders) {
    const QDateTime modified = QFileInfo(folder).lastModified();
    if (modified.isValid() && (!newest.isValid() || modified > newest)) newest = modified;
  }
  return newest;
}

} // namespace

const DesktopFileIndex& DesktopFileIndexCache::current() {
  const QStringList folders = DesktopFileIndex::applicationDirectories();
  const QDateTime stamp = applicationFoldersStamp(folders);
  // Tested for inequality, so a stamp that moves back also rescans; loaded_ forces the first scan
  // even when both stamps are invalid.
  if (!loaded_ || stamp != stamp_) {
    index_ = DesktopFileIndex::scan(folders);
    stamp_ = stamp;
    loaded_ = true;
  }
  return index_;
}

} // namespace olvu
