/*
 * Builds a dated default name for a backup archive and makes a chosen path end in the archive
 * extension.
 */
#include "backup/clipboard_backup_file_name_policy.h"

#include <QFileInfo>
#include <QLocale>

namespace olvu::ClipboardBackupFileNamePolicy {
namespace {

bool hasArchiveExtension(const QString& path) {
  return QFileInfo(path).suffix().toLower() == QLatin1String(kArchiveExtension);
}

} // namespace

QString defaultSavePanelName(const QDateTime& now, const QTimeZone& zone) {
  return QStringLiteral("Olvu-Backup-") +
         QLocale::c().toString(now.toTimeZone(zone).date(), QStringLiteral("yyyy-MM-dd"));
}

QString normalizedArchivePath(const QString& path) {
  if (!hasArchiveExtension(path)) return path + QLatin1Char('.') + QLatin1String(kArchiveExtension);
  const QString shorter = path.left(path.size() - 1 - qsizetype(qstrlen(kArchiveExtension)));
  // Just one extension comes off: "a.olvu.olvu.olvu" gives "a.olvu.olvu". For "a.olvu", `shorter`
  // is "a", so the path is returned as it came.
  if (hasArchiveExtension(shorter)) return shorter;
  return path;
}

} // namespace olvu::ClipboardBackupFileNamePolicy
