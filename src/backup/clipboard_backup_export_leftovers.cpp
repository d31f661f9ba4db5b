#include "backup/clipboard_backup_export_leftovers.h"

#include <QDir>
#include <QFileInfo>

namespace olvu {

int removeClipboardBackupExportLeftovers(const QString& target) {
  const QFileInfo info(target);
  const QString prefix = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
  QDir folder = info.absoluteDir();
  int removed = 0;
  const QFileInfoList entries =
      folder.entryInfoList({prefix + QStringLiteral("??????")},
                           QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  for (const QFileInfo& entry : entries) {
    if (entry.isSymLink() || !entry.isDir()) continue;
    const QDir staging(entry.absoluteFilePath());
    const QStringList inside =
        staging.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (inside.size() > 1 || (inside.size() == 1 && inside.front() != QLatin1String("archive.zip")))
      continue;
    if (inside.size() == 1 && !QFileInfo(staging.filePath(inside.front())).isFile()) continue;
    if (QDir(entry.absoluteFilePath()).removeRecursively()) ++removed;
  }
  return removed;
}

} // namespace olvu
