/*
 * Remembers a folder so that it can be found again after a rename. A bookmark is compact JSON
 * holding the path plus the device and inode numbers that identify the folder. Resolving tries the
 * recorded path first, then the other entries of the same parent; a folder moved to another parent
 * is not found.
 */
#include "search/directory_bookmark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olvu {

namespace {

struct Identity {
  quint64 device = 0;
  quint64 inode = 0;
};

// Gives none for a failed call and for anything but a directory. With followLinks false, a link to
// a directory gives none too.
std::optional<Identity> folderIdentity(const QString& path, bool followLinks) {
  struct stat info {};
  const QByteArray bytes = QFile::encodeName(path);
  const int rc = followLinks ? ::stat(bytes.constData(), &info) : ::lstat(bytes.constData(), &info);
  if (rc != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return Identity{quint64(info.st_dev), quint64(info.st_ino)};
}

// Numbers as text: JSON numbers lose 64-bit inodes.
QString number(quint64 value) {
  return QString::number(value);
}

} // namespace

std::optional<QByteArray> makeDirectoryBookmark(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  const auto identity = folderIdentity(path, true);
  if (!identity) return std::nullopt;
  // cleanPath tidies the text but does not make it absolute, and resolving accepts absolute paths
  // only.
  const QJsonObject object{{QStringLiteral("path"), QDir::cleanPath(path)},
                           {QStringLiteral("device"), number(identity->device)},
                           {QStringLiteral("inode"), number(identity->inode)}};
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<DirectoryBookmarkResolution> resolveDirectoryBookmark(const QByteArray& bookmark) {
  const QJsonObject object = QJsonDocument::fromJson(bookmark).object();
  const QString path = object.value(QStringLiteral("path")).toString();
  bool deviceOk = false, inodeOk = false;
  const Identity recorded{object.value(QStringLiteral("device")).toString().toULongLong(&deviceOk),
                          object.value(QStringLiteral("inode")).toString().toULongLong(&inodeOk)};
  // Malformed JSON ends here as well: it yields an empty object, whose missing numbers read as
  // empty text and fail to convert.
  if (path.isEmpty() || !QDir::isAbsolutePath(path) || !deviceOk || !inodeOk) return std::nullopt;
  const auto same = [&](const std::optional<Identity>& found) {
    return found && found->device == recorded.device && found->inode == recorded.inode;
  };
  // Existence is not enough: a different folder now standing at the path has another inode and
  // does not match.
  if (same(folderIdentity(path, true))) return DirectoryBookmarkResolution{path, false};

  // A rename keeps the folder in its parent: look for it among the siblings, links not
  // followed (a link to the folder is not the folder).
  const QString parent = QFileInfo(path).path();
  // The root is its own parent and has no siblings to search.
  if (parent == path) return std::nullopt;
  DIR* dir = ::opendir(QFile::encodeName(parent).constData());
  if (!dir) return std::nullopt;
  std::optional<DirectoryBookmarkResolution> found;
  while (const dirent* item = ::readdir(dir)) {
    const QString name = QFile::decodeName(item->d_name);
    if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
    const QString candidate = QDir(parent).filePath(name);
    if (same(folderIdentity(candidate, false))) {
      // The flag marks a new path: with /data/work renamed to /data/old, the result is /data/old
      // and true.
      found = DirectoryBookmarkResolution{candidate, true};
      // Leaves the loop rather than the function, so the directory handle is still closed.
      break;
    }
  }
  ::closedir(dir);
  return found;
}

} // namespace olvu
