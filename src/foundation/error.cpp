/*
 * Builds error values from an errno or a file code, and chains a cause onto a copy of an existing
 * error.
 */
#include "foundation/error.h"

#include <cstring>

namespace olvu {

Error Error::posix(int errnum, const QString& context) {
  const QString message = QString::fromLocal8Bit(std::strerror(errnum));
  Error error;
  error.domain = ErrorDomain::kPosix;
  error.code = errnum;
  // In an English locale, ENOENT with context a.txt reads "a.txt: No such file or directory".
  error.description = context.isEmpty() ? message : context + QStringLiteral(": ") + message;
  error.typeName = QStringLiteral("PosixError");
  return error;
}

Error Error::file(FileErrorCode code, const QString& description) {
  Error error;
  error.domain = ErrorDomain::kFile;
  error.code = code;
  error.description = description;
  error.typeName = QStringLiteral("FileError");
  return error;
}

// Replaces any underlying cause the copy had; this error stays as it was.
Error Error::withUnderlying(Error cause) const {
  Error copy = *this;
  copy.underlying = std::make_shared<const Error>(std::move(cause));
  return copy;
}

} // namespace olvu
