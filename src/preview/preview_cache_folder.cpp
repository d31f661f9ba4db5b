/*
 * Keeps preview files in one folder and limits their age and total size. Writing and copying
 * follow the same path: prepare the folder, fill a hidden temporary, rename it to its final name,
 * then stamp its modification time. Pruning goes by that time, so touching a file puts off its
 * removal. Writing and pruning first check that the folder is a real directory, owned by this user
 * and closed to everyone else.
 */
#include "preview/preview_cache_folder.h"

#include "foundation/app_paths.h"
#include "foundation/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

namespace olvu {

namespace {

// Copies pass through a 1 MiB buffer, so memory use does not grow with the file.
constexpr qint64 kCopyChunk = 1 << 20;
const QByteArray kCacheDirTag = QByteArrayLiteral(
    "Signature: 8a477f597d28d172789f06886806bc55\n"
    "# This file is a cache directory tag created by Olvu.\n"
    "# For information about cache directory tags see https://bford.info/cachedir/\n");

timespec toTimespec(const QDateTime& at) {
  const qint64 ms = at.toMSecsSinceEpoch();
  timespec t{};
  t.tv_sec = static_cast<time_t>(ms / 1000);
  t.tv_nsec = static_cast<long>((ms % 1000) * 1'000'000);
  // Division truncates toward zero, so times before 1970 leave a negative remainder, which tv_nsec
  // must not hold. For example, -1500 ms first gives -1 s and -500,000,000 ns; the borrow turns
  // that into -2 s and 500,000,000 ns.
  if (t.tv_nsec < 0) {
    t.tv_nsec += 1'000'000'000;
    --t.tv_sec;
  }
  return t;
}

qint64 msecsOf(const timespec& t) {
  return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

// write may take only part of the data, so the loop advances by what was taken until nothing is
// left. An interrupted call is retried.
bool writeAll(int fd, const char* data, qint64 size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

// A hidden temporary next to the target, 0600 whatever the umask; pruning never sees it.
struct TempFile {
  // Emptied once the rename succeeds, which tells the destructor that there is nothing to unlink.
  QByteArray path;
  int fd = -1;
  explicit TempFile(const QString& folder, const QString& name) {
    // In the target's own folder because rename cannot cross file systems. mkostemp replaces the
    // X's in place, so path then names the real file.
    path = QFile::encodeName(folder + QStringLiteral("/.") + name + QStringLiteral(".XXXXXX"));
    fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0) ::fchmod(fd, S_IRUSR | S_IWUSR);
  }
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!path.isEmpty()) ::unlink(path.constData());
  }
  // Renames over `target`; the temporary is gone either way afterwards.
  bool commit(const QString& target) {
    // close can report a delayed write error, so it is checked before the rename puts the file in
    // place. fd is reset whatever the outcome, so the destructor does not close it again.
    const bool closed = ::close(fd) == 0;
    fd = -1;
    if (!closed || ::rename(path.constData(), QFile::encodeName(target).constData()) != 0)
      return false;
    path.clear();
    return true;
  }
};

} // namespace

// Absolute and cleaned, but with links unresolved, so that contains can compare paths as text.
PreviewCacheFolder::PreviewCacheFolder(const QString& path)
    : path_(QDir::cleanPath(QFileInfo(path).absoluteFilePath())) {}

// The user id keeps users apart under a shared parent: user 1000 gets a name ending in "-1000".
QString PreviewCacheFolder::sharedPlaceName() {
  return QLatin1String(kFolderName) + QLatin1Char('-') + QString::number(::geteuid());
}

bool PreviewCacheFolder::isPrivateFolder(mode_t mode, uid_t owner, uid_t user) {
  // One group or other bit is enough to refuse: mode 0700 passes, 0750 does not.
  return S_ISDIR(mode) && owner == user && (mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool PreviewCacheFolder::isPrivate() const {
  struct stat st {};
  // lstat does not follow links, so a link in the folder's place fails the directory test even
  // when it points to a private folder.
  return ::lstat(QFile::encodeName(path_).constData(), &st) == 0 &&
         isPrivateFolder(st.st_mode, st.st_uid, ::geteuid());
}

bool PreviewCacheFolder::prepare() const {
  // A folder found in place is never chmod-ed into shape: in a shared place whoever made it
  // first could have put files or links in it before.
  if (!AppPaths::makePrivatePath(path_) || !isPrivate()) return false;
  const QString tag = filePath(QLatin1String(kBackupTagName));
  if (!QFileInfo::exists(tag)) {
    QFile file(tag);
    // A tag that cannot be written does not fail the preparation; the cache works without it.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) file.write(kCacheDirTag);
  }
  return true;
}

bool PreviewCacheFolder::contains(const QString& path) const {
  const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  // The added slash matters: for a folder /a/cache, the path /a/cache2/x is outside, and so is
  // /a/cache itself.
  return cleaned.startsWith(path_ + QLatin1Char('/'));
}

bool PreviewCacheFolder::hasRegularFile(const QString& name) const {
  struct stat st {};
  return isPrivate() && ::lstat(QFile::encodeName(filePath(name)).constData(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

void PreviewCacheFolder::touch(const QString& path, const QDateTime& now) const {
  if (!contains(path)) return;
  // Sets both the access and the modification time; pruning reads the second.
  const timespec times[2] = {toTimespec(now), toTimespec(now)};
  ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

std::optional<QString> PreviewCacheFolder::writeFile(const QString& name, const QByteArray& bytes,
                                                     const QDateTime& now) const {
  if (!prepare()) return std::nullopt;
  // If a later step fails, the destructor removes the temporary and a file already under the final
  // name stays as it was.
  TempFile temp(path_, name);
  if (temp.fd < 0 || !writeAll(temp.fd, bytes.constData(), bytes.size())) return std::nullopt;
  const QString target = filePath(name);
  if (!temp.commit(target)) return std::nullopt;
  touch(target, now);
  return target;
}

bool PreviewCacheFolder::shouldCopy(const QString& sourcePath) const {
  // A source that already lies in the cache needs no second copy.
  if (sourcePath.isEmpty() || contains(sourcePath)) return false;
  struct stat st {};
  if (::stat(QFile::encodeName(sourcePath).constData(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && st.st_size <= kMaxCopyBytes;
}

std::optional<QString> PreviewCacheFolder::copyFile(const QString& sourcePath, const QString& name,
                                                    const QDateTime& now) const {
  if (!shouldCopy(sourcePath) || !prepare()) return std::nullopt;
  // Opened without blocking and checked again on the descriptor: the path may have been
  // swapped for a FIFO or a larger file since the check.
  const int source = openRegularFileForReading(sourcePath);
  if (source < 0) return std::nullopt;
  struct stat st {};
  bool ok = ::fstat(source, &st) == 0 && st.st_size <= kMaxCopyBytes;
  TempFile temp(path_, name);
  // Failures are gathered in ok instead of returning early, so the source descriptor is closed in
  // one place below.
  ok = ok && temp.fd >= 0;
  QByteArray chunk(kCopyChunk, Qt::Uninitialized);
  qint64 copied = 0;
  while (ok) {
    const ssize_t n = ::read(source, chunk.data(), static_cast<size_t>(chunk.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    // Zero is the end of the file and leaves ok true; an error has just cleared it.
    if (n <= 0) break;
    // Counted again while reading because the file may grow after the size check. Going over the
    // limit clears ok, so the partial copy is never renamed into place.
    copied += n;
    ok = copied <= kMaxCopyBytes && writeAll(temp.fd, chunk.constData(), n);
  }
  ::close(source);
  const QString target = filePath(name);
  if (!ok || !temp.commit(target)) return std::nullopt;
  touch(target, now);
  return target;
}

void PreviewCacheFolder::prune(const QDateTime& now) const {
  const QString name = QFileInfo(path_).fileName();
  // Pruning deletes files, so it acts only on a folder that carries one of the two cache names.
  if (name != QLatin1String(kFolderName) && name != sharedPlaceName()) return;
  // The folder itself, not whatever a link at its place points to.
  const int dir =
      ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return;
  struct stat self {};
  // closedir also closes the descriptor it was opened on, so the listing gets a duplicate and dir
  // stays open for the later unlinkat calls. A folder that is not private gives -1 and leaves
  // through the cleanup below.
  const int listing =
      ::fstat(dir, &self) == 0 && isPrivateFolder(self.st_mode, self.st_uid, ::geteuid())
          ? ::dup(dir)
          : -1;
  DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (!entries) {
    // fdopendir takes over the descriptor only when it succeeds, so after a failure the duplicate
    // is closed here.
    if (listing >= 0) ::close(listing);
    ::close(dir);
    return;
  }

  struct Entry {
    QByteArray name;
    qint64 modifiedMs;
    qint64 size;
  };
  const qint64 cutoffMs = now.toMSecsSinceEpoch() - qint64(kMaxAge.count()) * 1000;
  std::vector<Entry> kept;
  while (const dirent* entry = ::readdir(entries)) {
    // The dot test skips "." and ".." as well as temporaries that may still be being written. The
    // tag is not a cached file and stays.
    if (entry->d_name[0] == '.' || ::strcmp(entry->d_name, kBackupTagName) == 0) continue;
    struct stat st {};
    // Looked up relative to the open folder, so replacing the path meanwhile does not redirect the
    // check or the removal.
    if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    const qint64 modifiedMs = msecsOf(st.st_mtim);
    // A file exactly at the age limit is kept.
    if (modifiedMs < cutoffMs) {
      ::unlinkat(dir, entry->d_name, 0);
      continue;
    }
    kept.push_back({QByteArray(entry->d_name), modifiedMs, qint64(st.st_size)});
  }
  ::closedir(entries);

  qint64 total = 0;
  for (const Entry& entry : kept)
    total += entry.size;
  if (total > kMaxTotalBytes) {
    // Oldest files go first, and only until the rest fits. With a limit of 100 and sizes 50, 40
    // and 30 from oldest to newest, removing the 50 leaves 70 and the loop stops.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Entry& a, const Entry& b) { return a.modifiedMs < b.modifiedMs; });
    for (const Entry& entry : kept) {
      if (total <= kMaxTotalBytes) break;
      ::unlinkat(dir, entry.name.constData(), 0);
      total -= entry.size;
    }
  }
  ::close(dir);
}

void PreviewCacheFolder::removeFiles(const QStringList& names) const {
  for (const QString& name : names) {
    // Only plain names are accepted, since a slash could lead to a file outside the folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) continue;
    ::unlink(QFile::encodeName(filePath(name)).constData());
  }
}

QString PreviewCacheFolder::safeExtension(const QString& path) {
  // Only the part after the last dot counts: "a.tar.gz" gives "gz".
  const QString extension = QFileInfo(path).suffix();
  if (extension.isEmpty() || extension.size() > 16) return {};
  const bool plain = std::all_of(extension.cbegin(), extension.cend(), [](QChar c) {
    // The ASCII test is needed because isLetterOrNumber accepts letters of other scripts too.
    return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'));
  });
  return plain ? extension : QString();
}

std::optional<QString> PreviewCacheFolder::fileCopyName(const QString& contentHash,
                                                        const QString& path) {
  // The hash becomes part of a file name; allowing only hex digits keeps slashes and dots out of
  // it.
  const bool hex = !contentHash.isEmpty() && contentHash.size() <= 128 &&
                   std::all_of(contentHash.cbegin(), contentHash.cend(), [](QChar c) {
                     return c.unicode() < 128 && std::isxdigit(c.unicode());
                   });
  if (!hex) return std::nullopt;
  const QString extension = safeExtension(path);
  QString name = QStringLiteral("file-") + contentHash;
  // Hash "ab12" with "/x/Report.pdf" gives "file-ab12.pdf"; a refused or absent extension gives
  // just "file-ab12".
  if (!extension.isEmpty()) name += QLatin1Char('.') + extension;
  return name;
}

} // namespace olvu
