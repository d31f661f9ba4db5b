#include "quickpaste/commands/paste_file_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace olvu::PasteFileFolder {
namespace {

const QString kFallbackName = QStringLiteral("olvu-file");

bool isForbidden(char32_t c) {
  switch (c) {
  case U'/':
  case U':':
  case U'\\':
  case U'?':
  case U'%':
  case U'*':
  case U'|':
  case U'"':
  case U'<':
  case U'>':
    return true;
  default:
    return false;
  }
}

} // namespace

QString ensure(const QString& cacheRoot) {
  const QString folder = QDir(cacheRoot).filePath(QLatin1String(kFolderName));
  const QByteArray native = QFile::encodeName(folder);
  if (!QDir().mkpath(cacheRoot)) return {};
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return {};
  // Whatever is at the name must be our own folder, not a link to one elsewhere (which
  // chmod would follow) nor a folder another user made.
  struct stat info {};
  if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
      info.st_uid != ::getuid())
    return {};
  if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) return {};
  return folder;
}

QString sanitizedFileName(const QString& text) {
  QString name;
  qsizetype bytes = 0;
  for (char32_t c : text.trimmed().toUcs4()) {
    if (QChar::category(c) == QChar::Other_Control) continue;
    if (isForbidden(c)) c = U'_';
    const QString piece = QString::fromUcs4(&c, 1);
    const qsizetype size = piece.toUtf8().size();
    if (bytes + size > kMaxFileNameBytes) break;
    bytes += size;
    name += piece;
  }
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    return kFallbackName;
  return name;
}

bool isUsableFilePath(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return true;
  return info.isFile() && !info.isSymLink() && info.ownerId() == ::getuid();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  if (!isUsableFilePath(path)) return false;
  // A new file made exclusively (0600) and renamed over the name: a link or file that
  // appears at the name meanwhile is replaced as an entry, never followed or written into.
  QTemporaryFile file(QFileInfo(path).absolutePath() + QStringLiteral("/.olvu-write-XXXXXX"));
  if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) return false;
  if (std::rename(QFile::encodeName(file.fileName()).constData(),
                  QFile::encodeName(path).constData()) != 0)
    return false;
  file.setAutoRemove(false);
  return true;
}

} // namespace olvu::PasteFileFolder
