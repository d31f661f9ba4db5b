#pragma once

#include <QString>

namespace olvu {

// The error of the backup export and import. Callers end silently on `UserCancelled` and show
// `localizedDescription()` for every other case.
struct ClipboardBackupOperationError {
  enum class Kind {
    AuthorizationFailed,
    UnsupportedArchiveVersion,
    InvalidArchive,
    ProcessFailed,
    PersistenceFailed,
    UserCancelled,
  };
  Kind kind = Kind::ProcessFailed;
  QString text;       // the payload of every case but the version and the cancel
  qint64 version = 0; // UnsupportedArchiveVersion: the schema version found

  static ClipboardBackupOperationError authorizationFailed(QString text) {
    return {Kind::AuthorizationFailed, std::move(text)};
  }
  static ClipboardBackupOperationError unsupportedArchiveVersion(qint64 version) {
    return {Kind::UnsupportedArchiveVersion, {}, version};
  }
  static ClipboardBackupOperationError invalidArchive(QString text) {
    return {Kind::InvalidArchive, std::move(text)};
  }
  static ClipboardBackupOperationError processFailed(QString text) {
    return {Kind::ProcessFailed, std::move(text)};
  }
  // A zip that could not be read or written: libzip's text, else the generic one.
  static ClipboardBackupOperationError zipFailed(const QString& libzipText);
  static ClipboardBackupOperationError persistenceFailed(QString storeText) {
    return {Kind::PersistenceFailed, std::move(storeText)};
  }
  static ClipboardBackupOperationError userCancelled() { return {Kind::UserCancelled}; }

  // The text the user sees (empty for a cancel), in the stored interface language.
  QString localizedDescription() const;
  bool operator==(const ClipboardBackupOperationError&) const = default;
};

} // namespace olvu
