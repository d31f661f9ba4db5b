#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <chrono>
#include <optional>

namespace olvu {

// The preview-file folder on disk: flat, 0700, files 0600, a file's modification time is its
// last use. Every operation stays inside the folder: names are ours (item ids, content
// hashes, checked extensions), and pruning works through a descriptor of the folder itself,
// never following a link out of it. The folder may sit in a place other users can write (the
// system's temporary folder): one found there is used only when it is already this user's
// private folder. No state besides the path: any thread, though one serial worker keeps
// writes and pruning apart.
class PreviewCacheFolder {
public:
  static constexpr const char* kFolderName = "olvu-quicklook-preview";
  // Marks the folder for backup tools; never pruned.
  static constexpr const char* kBackupTagName = "CACHEDIR.TAG";
  static constexpr qint64 kMaxCopyBytes = 67'108'864;
  static constexpr std::chrono::seconds kMaxAge{259'200};
  static constexpr qint64 kMaxTotalBytes = 268'435'456;

  // The folder's name in a place every user shares (the system's temporary folder): the
  // user's id after kFolderName, "olvu-quicklook-preview-1000".
  static QString sharedPlaceName();

  explicit PreviewCacheFolder(const QString& path);
  const QString& path() const { return path_; }

  // Creates the folder (0700 from the start) and marks it for backup tools (kBackupTagName
  // inside it). False when it cannot be made or is not private (isPrivate).
  bool prepare() const;
  // Whether the folder is there as this user's own: a folder, not a link, owned by the
  // process's user, with no access for group or others.
  bool isPrivate() const;
  // The rule isPrivate applies to the folder's lstat: its mode (type and permissions), its
  // owner and the process's user.
  static bool isPrivateFolder(mode_t mode, uid_t owner, uid_t user);
  // Whether `path` lies inside the folder, compared as cleaned absolute paths.
  bool contains(const QString& path) const;
  QString filePath(const QString& name) const { return path_ + QLatin1Char('/') + name; }
  // Whether the private folder (isPrivate) holds `name` as a regular file.
  bool hasRegularFile(const QString& name) const;

  // Sets the file's last use to `now`; only files inside the folder, errors ignored.
  void touch(const QString& path, const QDateTime& now) const;
  // Replaces `name` with `bytes` in one step (a hidden temporary renamed over it), 0600, and
  // touches it. The file's path, or nothing when the write failed.
  std::optional<QString> writeFile(const QString& name, const QByteArray& bytes,
                                   const QDateTime& now) const;
  // Whether a user's file qualifies for a copy: outside the folder, a regular file (links
  // followed, checked without opening it) of at most kMaxCopyBytes.
  bool shouldCopy(const QString& sourcePath) const;
  // Copies a regular file of at most kMaxCopyBytes to `name`, replacing it; FIFOs and
  // devices are refused without blocking, a file that grows past the limit while read too.
  std::optional<QString> copyFile(const QString& sourcePath, const QString& name,
                                  const QDateTime& now) const;
  // Removes files unused since now - kMaxAge, then the least recently used ones while the
  // rest is larger than kMaxTotalBytes. Hidden files, the backup tag, folders and links are
  // never touched; a path that is not a private folder of ours named kFolderName is left
  // alone altogether.
  void prune(const QDateTime& now) const;
  void removeFiles(const QStringList& names) const;

  // "file-<hash>[.<ext>]"; nothing for a hash that is not hexadecimal. Extensions that are
  // not short and alphanumeric are left off, so foreign names never shape ours.
  static std::optional<QString> fileCopyName(const QString& contentHash, const QString& path);
  static QString safeExtension(const QString& path);

private:
  QString path_;
};

} // namespace olvu
