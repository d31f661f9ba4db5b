/*
 * Packs a folder tree into a zip under the folder's own name: it checks the folder, collects and
 * sorts the paths below it, adds them one by one and commits at the end. The first error is
 * returned before the commit.
 */
#include "diagnostics/zip_writer.h"

#include "foundation/zip/zip_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace olvu {

std::expected<void, Error> zipFolderKeepingParent(const QString& folder,
                                                  const QString& archivePath) {
  const QFileInfo root(folder);
  if (!root.isDir()) return std::unexpected(Error::posix(ENOTDIR, folder));
  const QString top = root.fileName();

  auto writer = ZipWriter::create(archivePath, ZipWriter::Existing::Replace);
  if (!writer) return std::unexpected(writer.error());
  if (auto added = (*writer)->addDirectory(top); !added) return added;
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  QStringList entries;
  while (it.hasNext())
    entries << it.next();
  // Sorting also puts a folder before its contents, as its path is a prefix of theirs.
  entries.sort(); // stable archive order
  for (const QString& path : entries) {
    const QFileInfo info(path);
    const QString name = top + QLatin1Char('/') + QDir(folder).relativeFilePath(path);
    // Tested before isDir and isFile, because those follow a link to its target.
    if (info.isSymLink()) continue; // only our own files and folders are packed
    if (info.isDir()) {
      if (auto added = (*writer)->addDirectory(name); !added) return added;
      continue;
    }
    if (!info.isFile()) continue;
    if (auto added = (*writer)->addFile(name, path, ZipWriter::Compression::Deflate); !added)
      return added;
  }
  return (*writer)->commit();
}

} // namespace olvu
