/*
 * A preferred path that is missing or names a file gives the home folder.
 */
#include "ui/file_dialog_start_folder.h"

#include <QDir>
#include <QFileInfo>

namespace olvu {

QString fileDialogStartFolder(const QString& preferred) {
  if (!preferred.isEmpty() && QFileInfo(preferred).isDir()) return preferred;
  return QDir::homePath();
}

} // namespace olvu
