/*
 * Replaces a file by filling a temporary and renaming it over the target, once through QSaveFile
 * and once with POSIX calls that skip the sync.
 */
#include "foundation/private_file.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olvu {

bool writePrivateFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool writePrivateFileUnflushed(const QString& path, const QByteArray& bytes, QString* error) {
  const auto fail = [error](int code) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(code));
    return false;
  };
  // The temporary sits beside the target because a rename cannot cross file systems; mkostemp puts
  // the chosen name into this buffer.
  QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return fail(errno);
  // mkostemp already makes the file 0600; the mode is set again in case the umask differs.
  int code = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 ? 0 : errno;
  for (qsizetype done = 0; code == 0 && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    // A write may be partial, so `done` advances by what was taken; zero becomes EIO, or the loop
    // might never end.
    if (n <= 0)
      code = n < 0 ? errno : EIO;
    else
      done += n;
  }
  // The descriptor is closed after a failure too, keeping the earlier error.
  if (::close(fd) != 0 && code == 0) code = errno;
  if (code == 0 && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
    code = errno;
  if (code == 0) return true;
  ::unlink(temporary.constData());
  return fail(code);
}

} // namespace olvu
