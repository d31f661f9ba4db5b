/*
 * Keeps diagnostics lines in owner-only files in one folder. append() runs ensureFolder(),
 * rotateIfNeeded(), prune() and appendLine() in that order and stops at the first failure, which
 * goes to the system log; appendTerminationLog() leaves out the two middle steps. Both end in
 * appendBytes(), which extends an existing file or creates a new one whole. No handle or size is
 * kept between calls, so each call reads the state of the logs from disk.
 */
#include "diagnostics/diagnostics_log_writer.h"

#include "foundation/app_paths.h"
#include "platform/system_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

#include <cerrno>

namespace olvu {
namespace {

const QString kCategory = QStringLiteral("diagnostics");

// Whether a path has exactly these owner/group/other permissions (Qt adds the "User" flags,
// the permissions of the calling user, which say nothing of others).
bool hasPermissions(const QString& path, QFileDevice::Permissions wanted) {
  const QFileDevice::Permissions user =
      QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
  // An exact match, so a stricter mode also counts as different: 0600 equals kPrivateFile, while
  // 0644 leaves ReadGroup and ReadOther over and does not.
  return (QFileInfo(path).permissions() & ~user) == wanted;
}

Error fileError(const QFileDevice& file, const QString& what) {
  return Error::file(kFileWriteUnknown,
                     QStringLiteral("%1 %2: %3").arg(what, file.fileName(), file.errorString()));
}

} // namespace

std::optional<QByteArray> strictUtf8(const QString& text) {
  // Stateless makes a high surrogate at the very end an error; otherwise the encoder would hold it
  // back and wait for its other half.
  QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
  QByteArray bytes = encoder.encode(text);
  // encode() returns a proxy that does the work when it is converted to QByteArray, so hasError()
  // means something only after that conversion.
  if (encoder.hasError()) return std::nullopt;
  return bytes;
}

std::expected<void, Error> DiagnosticsLogWriter::ensureFolder() const {
  // No folder (Application Support is missing): the system log only, never a folder of
  // predictable name in the shared temporary folder.
  if (folder_.isEmpty())
    return std::unexpected(Error::posix(ENOENT, QStringLiteral("diagnostics")));
  const QFileInfo info(folder_);
  // Every folder made on the way is private too: the "Olvu" folder above also holds the
  // crash reports and screenshots.
  if (!info.isDir() && !AppPaths::makePrivatePath(folder_)) {
    // Something other than a folder already holding the name gives EEXIST, otherwise ENOTDIR; the
    // file error goes along as the underlying cause.
    return std::unexpected(Error::posix(info.exists() ? EEXIST : ENOTDIR, folder_)
                               .withUnderlying(Error::file(kFileWriteUnknown, folder_)));
  }
  // Logs name applications and windows: the folder is the user's alone, also when an
  // earlier version made it readable to others.
  if (!hasPermissions(folder_, kPrivateFolder) && !QFile::setPermissions(folder_, kPrivateFolder)) {
    // Failing here keeps new lines out of a folder whose permissions could not be narrowed.
    return std::unexpected(Error::posix(EPERM, folder_));
  }
  return {};
}

void DiagnosticsLogWriter::restrictToOwner(const QString& path) {
  if (!hasPermissions(path, kPrivateFile)) QFile::setPermissions(path, kPrivateFile);
}

std::expected<void, Error> DiagnosticsLogWriter::appendBytes(const QString& path,
                                                             const QByteArray& bytes) {
  if (QFileInfo::exists(path)) {
    restrictToOwner(path);
    // Extended in place rather than replaced, so a descriptor already open on the log, such as the
    // one for the termination log, still points at the live file.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
      return std::unexpected(fileError(file, QStringLiteral("cannot open")));
    if (file.write(bytes) != bytes.size())
      return std::unexpected(fileError(file, QStringLiteral("cannot write")));
    return {};
  }
  // QSaveFile fills a temporary file and renames it in commit(); a return before that leaves
  // nothing under the log's name.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return std::unexpected(fileError(file, QStringLiteral("cannot create")));
  // Set on the temporary file, so the log never exists with wider permissions.
  file.setPermissions(kPrivateFile);
  // The result needs no check here: QSaveFile remembers a failed write, and commit() then returns
  // false.
  file.write(bytes);
  if (!file.commit()) return std::unexpected(fileError(file, QStringLiteral("cannot write")));
  return {};
}

std::expected<void, Error> DiagnosticsLogWriter::rotateIfNeeded(const QDateTime& now) const {
  const QFileInfo active(filePath(kActiveLogName));
  // The size is taken before the new line is added: at 524287 bytes the log still accepts a line,
  // at 524288 it rotates. A missing log is no error, as on a first run.
  if (!active.exists() || active.size() < kRotationBytes) return {};
  // The new name keeps the prefix and the "log" suffix that logFiles() looks for; without them
  // rotated logs would escape prune().
  const QString rotated = filePath(
      QStringLiteral("screenshot-diagnostics-%1.log").arg(DiagnosticsLine::fileNameTimestamp(now)));
  // QFile::rename() refuses to overwrite, so a file already holding this name has to go first.
  if (QFileInfo::exists(rotated)) QFile::remove(rotated);
  QFile file(active.filePath());
  if (!file.rename(rotated))
    return std::unexpected(fileError(file, QStringLiteral("cannot rotate")));
  return {};
}

std::expected<QList<DiagnosticLogFile>, Error> DiagnosticsLogWriter::logFiles() const {
  QDir dir(folder_);
  if (!dir.exists()) return std::unexpected(Error::posix(ENOENT, folder_));
  QList<DiagnosticLogFile> files;
  const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    const QString name = entry.fileName();
    // The text after the last dot must be "log" in lower case, so "screenshot-diagnostics.log.gz"
    // is passed over. "termination.log" fails the prefix test, which keeps it out of pruning.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (!name.startsWith(QLatin1String("screenshot-diagnostics")) || dot < 0 ||
        name.mid(dot + 1) != QLatin1String("log"))
      continue;
    QDateTime modified = entry.lastModified().toUTC();
    // An unreadable time becomes the year 1, so the file ranks as older than one with a real time.
    if (!modified.isValid()) modified = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    files.append({entry.filePath(), modified});
  }
  return files;
}

std::expected<void, Error> DiagnosticsLogWriter::prune() const {
  auto files = logFiles();
  if (!files) return std::unexpected(files.error());
  // A log that cannot be deleted does not stop the new line; the next append() comes past it
  // again.
  for (const DiagnosticLogFile& file :
       DiagnosticLogRetention::filesToRemove(*files, kMaximumLogFiles))
    QFile::remove(file.path);
  return {};
}

namespace {

std::expected<void, Error> appendLine(const QString& path, const QDateTime& now,
                                      const QString& event, const DiagnosticsMetadata& metadata) {
  const auto bytes = strictUtf8(DiagnosticsLine::line(now, event, metadata));
  if (!bytes) return {}; // text UTF-8 cannot carry: the line is dropped silently
  return DiagnosticsLogWriter::appendBytes(path, *bytes);
}

} // namespace

void DiagnosticsLogWriter::append(const QDateTime& now, const QString& event,
                                  const DiagnosticsMetadata& metadata) {
  // Rotation comes before pruning so that the file just renamed is counted, and both come before
  // the write, which starts a new active log when the old one was moved.
  std::expected<void, Error> result = ensureFolder();
  if (result) result = rotateIfNeeded(now);
  if (result) result = prune();
  if (result) result = appendLine(filePath(kActiveLogName), now, event, metadata);
  if (!result) {
    SystemLog::error(
        kCategory,
        QStringLiteral("Screenshot diagnostics write failed: %1").arg(result.error().description));
  }
}

void DiagnosticsLogWriter::appendTerminationLog(const QDateTime& now, const QString& event,
                                                const DiagnosticsMetadata& metadata) {
  // Renaming this log would leave a descriptor already open on it writing to the renamed file, so
  // it is only ever extended here.
  std::expected<void, Error> result = ensureFolder();
  if (result) result = appendLine(filePath(kTerminationLogName), now, event, metadata);
  if (!result) {
    SystemLog::error(kCategory,
                     QStringLiteral("Screenshot termination diagnostics write failed: %1")
                         .arg(result.error().description));
  }
}

} // namespace olvu
