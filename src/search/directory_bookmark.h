#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace olvu {

// What finds an added search folder again: its path and the device and inode it had. The
// bytes are a small JSON object; nothing in them grants access (there is no sandbox).
// None when the path is not an existing folder (links followed).
std::optional<QByteArray> makeDirectoryBookmark(const QString& path);

struct DirectoryBookmarkResolution {
  QString path;
  // The folder moved: found under another name in its old parent folder. The bookmark
  // should be made again for the new path.
  bool stale = false;
};

// The folder's path while the recorded path still holds that folder; after a rename, the
// sibling in the old parent that has its device and inode (stale); none otherwise (deleted,
// moved elsewhere, replaced by another folder, unreadable bytes).
std::optional<DirectoryBookmarkResolution> resolveDirectoryBookmark(const QByteArray& bookmark);

} // namespace olvu
