#include "foundation/regular_file.h"

#include <QFile>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace olvu {

int openRegularFileForReading(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  // O_NONBLOCK keeps open() of a FIFO from waiting for a writer; fstat then refuses it.
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  struct statfs fs {};
  // Files under /proc and /sys claim to be regular but have no real size; they are refused.
  const bool pseudo =
      ::fstatfs(fd, &fs) != 0 || fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC;
  if (pseudo || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

namespace {

// Reads until `size` bytes are in or the file ends.
qsizetype readInto(int fd, QByteArray& bytes) {
  qsizetype filled = 0;
  while (filled < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    filled += n;
  }
  return filled;
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes) {
  const int fd = openRegularFileForReading(path);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size > maxBytes) {
    ::close(fd);
    return std::nullopt;
  }
  QByteArray bytes;
  bytes.resize(static_cast<qsizetype>(st.st_size));
  const qsizetype filled = readInto(fd, bytes);
  ::close(fd);
  // A file that shrank meanwhile gives what was there; one that grew is cut at its old size.
  bytes.truncate(filled);
  return bytes;
}

std::optional<FilePrefix> readRegularFilePrefix(const QString& path, qint64 maxBytes) {
  const int fd = openRegularFileForReading(path);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  // One byte past the cap tells whether the file goes on.
  const qint64 want = std::min<qint64>(std::max<qint64>(maxBytes, 0) + 1, st.st_size + 1);
  QByteArray bytes;
  bytes.resize(static_cast<qsizetype>(want));
  bytes.truncate(readInto(fd, bytes));
  ::close(fd);
  FilePrefix prefix;
  prefix.truncated = bytes.size() > maxBytes;
  if (prefix.truncated) bytes.truncate(maxBytes);
  prefix.bytes = std::move(bytes);
  return prefix;
}

bool isRegularFile(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace olvu
