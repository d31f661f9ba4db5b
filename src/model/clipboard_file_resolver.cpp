/*
 * Turns the places a file item may keep its location into one path or URL. Both public lookups try
 * the sources in the same order and stop at the first hit, so a change of order has to be made in
 * both. Nothing is cached here, so an answer can change as files come and go.
 */
#include "model/clipboard_file_resolver.h"

#include "foundation/text/trimming.h"
#include "platform/file_bookmark.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace olvu::ClipboardFileResolver {
namespace {

std::optional<QString> bookmarkPath(const std::optional<QByteArray>& bookmark) {
  // A bookmark that does not resolve is passed over silently; the stored paths follow.
  if (!bookmark || bookmark->isEmpty()) return std::nullopt;
  return resolveFileBookmark(*bookmark);
}

// Follows symbolic links: a link whose target is gone counts as missing, while a directory counts
// as existing.
bool itemExists(const QString& path) {
  return QFileInfo::exists(path);
}

// The path of a file URL made from `path`.
QString filePathOfURL(const QString& path) {
  // The round trip through QUrl gives the same text as toLocalFile() on the URL from
  // resolvedFileURL.
  return QUrl::fromLocalFile(path).toLocalFile();
}

} // namespace

std::optional<QString> legacyFilePath(const QByteArray& content, ClipboardContentType type) {
  if (type != ClipboardContentType::File) return std::nullopt;
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString decoded = decoder.decode(content);
  if (decoder.hasError()) return std::nullopt;
  const QString trimmed = text::trimmedWhitespaceAndNewlines(decoded);
  // The slash may stand anywhere: "docs/a.txt" passes, "a.txt" gives none.
  if (trimmed.isEmpty() || !trimmed.contains(u'/')) return std::nullopt;
  return trimmed;
}

std::optional<QString> preferredDisplayPath(const std::optional<QString>& filePath,
                                            const std::optional<QByteArray>& fileBookmarkData,
                                            const QByteArray& content, ClipboardContentType type) {
  if (const auto resolved = bookmarkPath(fileBookmarkData)) return *resolved;
  if (filePath && !filePath->isEmpty() && itemExists(*filePath)) return filePathOfURL(*filePath);
  const auto legacy = legacyFilePath(content, type);
  if (legacy && itemExists(*legacy)) return filePathOfURL(*legacy);
  // Nothing was found on disk, yet a card can still name the lost file; resolvedFileURL gives none
  // here.
  if (filePath) return *filePath;
  return legacy;
}

std::optional<QUrl> resolvedFileURL(const std::optional<QString>& filePath,
                                    const std::optional<QByteArray>& fileBookmarkData,
                                    const QByteArray& content, ClipboardContentType type) {
  if (const auto resolved = bookmarkPath(fileBookmarkData)) return QUrl::fromLocalFile(*resolved);
  if (filePath && !filePath->isEmpty() && itemExists(*filePath)) {
    return QUrl::fromLocalFile(*filePath);
  }
  const auto legacy = legacyFilePath(content, type);
  if (legacy && itemExists(*legacy)) return QUrl::fromLocalFile(*legacy);
  return std::nullopt;
}

} // namespace olvu::ClipboardFileResolver
