#pragma once

#include "diagnostics/diagnostics_line.h"
#include "diagnostics/log_retention.h"
#include "foundation/error.h"

#include <QDateTime>
#include <QFileDevice>
#include <QString>

#include <expected>

namespace olvu {

// The file work of the diagnostics log, for one diagnostics folder. Not thread-safe: the
// diagnostics queue is its only user. Failures go to the system log, never to the caller.
class DiagnosticsLogWriter {
public:
  static constexpr qint64 kRotationBytes = 524288;
  static constexpr int kMaximumLogFiles = 5;
  static inline const QString kActiveLogName = QStringLiteral("screenshot-diagnostics.log");
  static inline const QString kTerminationLogName = QStringLiteral("termination.log");

  explicit DiagnosticsLogWriter(QString folder) : folder_(std::move(folder)) {}

  const QString& folder() const { return folder_; }
  QString filePath(const QString& name) const { return folder_ + QLatin1Char('/') + name; }

  // The folder and the files in it are the user's alone (0700 and 0600).
  static constexpr QFileDevice::Permissions kPrivateFolder =
      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  static constexpr QFileDevice::Permissions kPrivateFile =
      QFileDevice::ReadOwner | QFileDevice::WriteOwner;

  // Creates the folder when missing and makes it private; fails for an empty folder name.
  std::expected<void, Error> ensureFolder() const;
  // Makes an existing file private (files of earlier versions may be readable to others).
  static void restrictToOwner(const QString& path);
  // Rotates at 512 KiB, keeps the five newest logs, then appends one line.
  void append(const QDateTime& now, const QString& event, const DiagnosticsMetadata& metadata);
  // The same line in "termination.log": no rotation, no retention.
  void appendTerminationLog(const QDateTime& now, const QString& event,
                            const DiagnosticsMetadata& metadata);

  // The active and rotated logs in the folder.
  std::expected<QList<DiagnosticLogFile>, Error> logFiles() const;

  // Appends `bytes` to the file (or writes it as a new file atomically).
  static std::expected<void, Error> appendBytes(const QString& path, const QByteArray& bytes);

private:
  std::expected<void, Error> rotateIfNeeded(const QDateTime& now) const;
  std::expected<void, Error> prune() const;

  QString folder_;
};

// Encodes text as UTF-8; no value when it holds text UTF-8 cannot carry (lone surrogates).
std::optional<QByteArray> strictUtf8(const QString& text);

} // namespace olvu
