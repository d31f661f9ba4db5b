#include "foundation/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace olvu::AppPaths {
namespace {

QString xdgBase(const char* variable, const char* fallbackUnderHome) {
  const QString value = qEnvironmentVariable(variable);
  // The XDG rules say relative values are invalid and must be ignored.
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
  return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackUnderHome);
}

QString ensured(const QString& path) {
  ensurePrivateFolder(path);
  return path;
}

} // namespace

bool makePrivatePath(const QString& path) {
  // The missing folders, the deepest first; QDir::mkpath would give them the umask's mode.
  QStringList missing;
  for (QString at = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo::exists(at);
       at = QFileInfo(at).path()) {
    missing.prepend(at);
    if (QFileInfo(at).path() == at) break; // the root
  }
  const auto privateFolder =
      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  for (const QString& folder : missing) {
    // Another thread or process may make it meanwhile: what counts is that it is there.
    if (!QDir().mkdir(folder, privateFolder) && !QFileInfo(folder).isDir()) return false;
  }
  return QFileInfo(path).isDir();
}

bool ensurePrivateFolder(const QString& path) {
  if (!makePrivatePath(path)) return false;
  return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ExeOwner);
}

QString applicationSupport() {
  return ensured(xdgBase("XDG_DATA_HOME", ".local/share") + QLatin1Char('/') + kBundleIdentifier);
}

QString caches() {
  return ensured(xdgBase("XDG_CACHE_HOME", ".cache") + QLatin1Char('/') + kBundleIdentifier);
}

QString preferences() {
  return ensured(xdgBase("XDG_CONFIG_HOME", ".config") + QLatin1Char('/') + kBundleIdentifier);
}

QString runtime() {
  const QString value = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!value.isEmpty() && QDir::isAbsolutePath(value) && QFileInfo(value).isDir() &&
      QFileInfo(value).isWritable()) {
    return ensured(QDir::cleanPath(value) + QLatin1Char('/') + kBundleIdentifier);
  }
  return ensured(caches() + QLatin1String("/runtime"));
}

} // namespace olvu::AppPaths
