/*
 * Builds the files tests need inside a folder that removes itself, and reads the environment to
 * tell whether x11 tests can run.
 */
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace olvu::test {

TempDir::TempDir() {
  dir_.setAutoRemove(true);
}

QString TempDir::write(const QString& relative, const QByteArray& bytes) const {
  const QString target = file(relative);
  QDir().mkpath(QFileInfo(target).absolutePath());
  QFile f(target);
  // A file that cannot be opened gives an empty path.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
  f.write(bytes);
  return target;
}

bool hasDisplay() {
  return qEnvironmentVariableIsEmpty("OLVU_NO_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

} // namespace olvu::test
