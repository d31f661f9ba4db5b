/*
 * Reads at most 64 bytes and strips the whitespace around them.
 */
#include "platform/linux/linux_boot_id.h"

#include <QFile>

namespace olvu {

QString readLinuxBootId(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(file.read(64)).trimmed();
}

} // namespace olvu
