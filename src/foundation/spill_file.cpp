/*
 * Sets bytes aside in a file that has no name, so the kernel frees its space once the last
 * descriptor closes, even after a crash. The constructor tries O_TMPFILE first and falls back to a
 * named file unlinked at once. append and read pass explicit offsets to pwrite and pread, so
 * neither depends on the descriptor's position, and end_ bounds what read accepts.
 */
#include "foundation/spill_file.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace olvu {

int openUnlinkedFile(const QString& folder) {
  if (folder.isEmpty()) return -1;
  const QByteArray path = QFile::encodeName(folder);
  int fd = -1;
#if defined(O_TMPFILE)
  do {
    fd = ::open(path.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
#endif
  return fd;
}

namespace {

// A file system without O_TMPFILE: a private file named for the moment it takes to unlink it.
int openNamedThenUnlinked(const QString& folder) {
  // mkostemp writes the chosen name over the X's, so the array must be writable and afterwards
  // holds the name to unlink.
  QByteArray pattern = QFile::encodeName(folder + QStringLiteral("/.olvu-spill-XXXXXX"));
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(pattern.constData());
  return fd;
}

} // namespace

SpillFile::SpillFile(const QString& folder) {
  const QString where = folder.isEmpty() ? QDir::tempPath() : folder;
  fd_ = openUnlinkedFile(where);
  if (fd_ < 0) fd_ = openNamedThenUnlinked(where);
}

SpillFile::~SpillFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<qint64> SpillFile::append(const QByteArray& bytes) {
  if (fd_ < 0) return std::nullopt;
  const qint64 at = end_;
  qint64 done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote =
        ::pwrite(fd_, bytes.constData() + done, size_t(bytes.size() - done), off_t(at + done));
    if (wrote < 0 && errno == EINTR) continue;
    // end_ has not moved yet: if it is 100 and the write stops after 30 of 50 bytes, the next
    // append starts at 100 again and overwrites those 30.
    if (wrote <= 0) return std::nullopt;
    done += wrote;
  }
  end_ += bytes.size();
  return at;
}

std::optional<QByteArray> SpillFile::read(qint64 offset, qint64 size) const {
  if (fd_ < 0 || offset < 0 || size < 0 || offset + size > end_) return std::nullopt;
  QByteArray bytes(size, Qt::Uninitialized);
  qint64 done = 0;
  while (done < size) {
    const ssize_t got =
        ::pread(fd_, bytes.data() + done, size_t(size - done), off_t(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    done += got;
  }
  return bytes;
}

} // namespace olvu
