#include "diagnostics/zip_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace olvu {
namespace {

Error zipError(zip_t* archive, const QString& what) {
  Error error =
      Error::file(kFileWriteUnknown,
                  QStringLiteral("%1: %2").arg(what, QString::fromUtf8(zip_strerror(archive))));
  error.typeName = QStringLiteral("ZipError");
  return error;
}

} // namespace

std::expected<void, Error> zipFolderKeepingParent(const QString& folder,
                                                  const QString& archivePath) {
  const QFileInfo root(folder);
  if (!root.isDir()) return std::unexpected(Error::posix(ENOTDIR, folder));
  const QString top = root.fileName();

  int errorCode = 0;
  // libzip writes to a temporary file beside the archive and renames it on zip_close.
  zip_t* archive =
      zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, errorCode);
    Error failure = Error::file(
        kFileWriteUnknown,
        QStringLiteral("%1: %2").arg(archivePath, QString::fromUtf8(zip_error_strerror(&error))));
    zip_error_fini(&error);
    return std::unexpected(failure);
  }
  auto fail = [&](const QString& what) {
    Error error = zipError(archive, what);
    zip_discard(archive);
    return std::unexpected(error);
  };

  if (zip_dir_add(archive, (top + QLatin1Char('/')).toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0)
    return fail(top);
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  QStringList entries;
  while (it.hasNext())
    entries << it.next();
  entries.sort(); // stable archive order
  for (const QString& path : entries) {
    const QFileInfo info(path);
    const QString name = top + QLatin1Char('/') + QDir(folder).relativeFilePath(path);
    if (info.isSymLink()) continue; // only our own files and folders are packed
    if (info.isDir()) {
      if (zip_dir_add(archive, (name + QLatin1Char('/')).toUtf8().constData(), ZIP_FL_ENC_UTF_8) <
          0)
        return fail(name);
      continue;
    }
    if (!info.isFile()) continue;
    zip_source_t* source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
    if (!source) return fail(name);
    if (zip_file_add(archive, name.toUtf8().constData(), source,
                     ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(source);
      return fail(name);
    }
  }
  if (zip_close(archive) < 0) return fail(archivePath);
  return {};
}

} // namespace olvu
