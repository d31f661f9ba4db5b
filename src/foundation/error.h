#pragma once

#include <QString>

#include <expected>
#include <memory>
#include <vector>

namespace olvu {

// Error domains used across the app.
namespace ErrorDomain {
inline const QString kPosix = QStringLiteral("POSIX");   // code: errno
inline const QString kFile = QStringLiteral("File");     // code: FileErrorCode
inline const QString kSQLite = QStringLiteral("SQLite"); // code: SQLite result code
} // namespace ErrorDomain

// Codes of the File domain (numbered like the file codes that stored reports use).
enum FileErrorCode : int {
  kFileNoSuchFile = 4,
  kFileReadUnknown = 256,
  kFileReadNoSuchFile = 260,
  kFileWriteUnknown = 512,
  kFileWriteOutOfSpace = 640,
};

// The failure of an operation (`std::expected<T, Error>`): a domain and code for code to
// test, a localised description for the user, the kind of failure for diagnostics, and the
// errors that caused it.
struct Error {
  QString domain;
  qint64 code = 0;
  QString description;
  QString typeName = QStringLiteral("Error"); // the kind of failure, e.g. "PosixError"
  std::shared_ptr<const Error> underlying;
  std::vector<std::shared_ptr<const Error>> detailed;

  // errno with the system's message; `context` (a path, an operation) is put in front.
  static Error posix(int errnum, const QString& context = {});
  static Error file(FileErrorCode code, const QString& description);

  Error withUnderlying(Error cause) const;
};

template <class T> using Expected = std::expected<T, Error>;

inline std::unexpected<Error> makeError(QString domain, qint64 code, QString description) {
  return std::unexpected(Error{std::move(domain), code, std::move(description)});
}

} // namespace olvu
