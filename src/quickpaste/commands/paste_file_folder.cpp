#include "quickpaste/commands/paste_file_folder.h"

#include "foundation/app_paths.h"
#include "foundation/private_file.h"

#include <QDir>
#include <QFileInfo>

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
  return AppPaths::ensurePrivateFolder(folder) ? folder : QString();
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
  return isUsableFilePath(path) && writePrivateFile(path, bytes);
}

} // namespace olvu::PasteFileFolder
