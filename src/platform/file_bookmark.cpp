/*
 * Turns a path into an encoded file URL and back, with the way back refusing input that fails any
 * of its checks.
 */
#include "platform/file_bookmark.h"

#include <QDir>
#include <QUrl>

namespace olvu {

QByteArray makeFileBookmark(const QString& absolutePath) {
  return QUrl::fromLocalFile(absolutePath).toEncoded();
}

std::optional<QString> resolveFileBookmark(const QByteArray& bookmark) {
  if (bookmark.isEmpty()) return std::nullopt;
  const QUrl url = QUrl::fromEncoded(bookmark, QUrl::StrictMode);
  if (!url.isValid() || !url.isLocalFile()) return std::nullopt;
  const QString path = url.toLocalFile();
  // A valid file URL can still carry no absolute path.
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) return std::nullopt;
  return path;
}

} // namespace olvu
