#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace olvu::ClipboardBackupFileNamePolicy {

// The archive's file-name extension.
inline constexpr const char* kArchiveExtension = "olvu";

// "Olvu-Backup-yyyy-MM-dd" of `now` in `zone` (Gregorian, POSIX digits), without extension.
QString defaultSavePanelName(const QDateTime& now, const QTimeZone& zone);

// The path with the "olvu" extension forced: "backup" and "backup.zip" get ".olvu" appended,
// "backup.olvu.olvu" loses one, anything else ending in ".olvu" (any case) stays.
QString normalizedArchivePath(const QString& path);

} // namespace olvu::ClipboardBackupFileNamePolicy
