/*
 * Converts the file search types to and from their stored text and builds hits from file system
 * facts. Encoding and decoding of the folder list must agree on keys and formats, since decoding
 * refuses the list at the first element it cannot read. Both ways of making a hit end in the
 * overload that takes a QFileInfo, so they fill the fields alike.
 */
#include "search/file_search_types.h"

#include "foundation/json_date.h"
#include "foundation/uuid_text.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>

namespace olvu {

// Stored text: a new mode needs its own branch here, or it would share "fullText" and be read back
// as that mode.
QString fileSearchModeRaw(FileSearchMode mode) {
  return mode == FileSearchMode::fileName ? QStringLiteral("fileName") : QStringLiteral("fullText");
}

// Finds the mode by comparing with what fileSearchModeRaw writes, so the two cannot drift apart;
// the match is case-sensitive.
std::optional<FileSearchMode> fileSearchModeFromRaw(const QString& raw) {
  for (const FileSearchMode mode : kAllFileSearchModes) {
    if (fileSearchModeRaw(mode) == raw) return mode;
  }
  return std::nullopt;
}

QString fileSearchScopeModeRaw(FileSearchScopeMode mode) {
  return mode == FileSearchScopeMode::fullDiskAccess ? QStringLiteral("fullDiskAccess")
                                                     : QStringLiteral("accessibleDirectories");
}

std::optional<FileSearchScopeMode> fileSearchScopeModeFromRaw(const QString& raw) {
  // A new scope mode has to be added to this list too, or its text is never recognised.
  for (const auto mode :
       {FileSearchScopeMode::fullDiskAccess, FileSearchScopeMode::accessibleDirectories}) {
    if (fileSearchScopeModeRaw(mode) == raw) return mode;
  }
  return std::nullopt;
}

QByteArray encodeSearchableDirectoryBookmarks(const QList<SearchableDirectoryBookmark>& list) {
  QJsonArray array;
  for (const SearchableDirectoryBookmark& entry : list) {
    array.append(QJsonObject{
        {QStringLiteral("id"), uuidText(entry.id)},
        {QStringLiteral("displayPath"), entry.displayPath},
        {QStringLiteral("bookmarkData"), QString::fromLatin1(entry.bookmarkData.toBase64())},
        {QStringLiteral("addedAt"), JsonDate::toJson(entry.addedAt)},
    });
  }
  return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<SearchableDirectoryBookmark>>
decodeSearchableDirectoryBookmarks(const QByteArray& json) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
  QList<SearchableDirectoryBookmark> list;
  for (const QJsonValue& value : document.array()) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue path = object.value(QStringLiteral("displayPath"));
    const QJsonValue data = object.value(QStringLiteral("bookmarkData"));
    if (!id.isString() || !path.isString() || !data.isString()) return std::nullopt;
    const QUuid uuid = QUuid::fromString(id.toString());
    const auto addedAt = JsonDate::fromJson(object.value(QStringLiteral("addedAt")));
    // With this option a character outside the Base64 alphabet is an error instead of being
    // skipped; empty text still decodes, to empty bytes.
    auto bytes = QByteArray::fromBase64Encoding(data.toString().toLatin1(),
                                                QByteArray::AbortOnBase64DecodingErrors);
    // fromString answers malformed text with a null id, so this also catches ids that do not
    // parse.
    if (uuid.isNull() || !addedAt || !bytes) return std::nullopt;
    list.append({uuid, path.toString(), *bytes, *addedAt});
  }
  return list;
}

bool SearchableDirectoryScope::isRoot() const {
  return url.path() == QStringLiteral("/");
}

// The id is fixed, so scopes from separate calls compare equal.
SearchableDirectoryScope wholeDiskSearchScope() {
  return {QUuid(QStringLiteral("B44A8A29-3A0D-4A9B-A25D-66DB6E1F98A4")), QStringLiteral("/"),
          QUrl::fromLocalFile(QStringLiteral("/"))};
}

std::optional<FileSearchResultItem> fileSearchResultItem(const QString& path, bool withKind) {
  const QFileInfo info(path);
  // exists() follows links, so a link whose target is gone needs the second test to count as a
  // hit.
  if (!info.exists() && !info.isSymLink()) return std::nullopt;
  return fileSearchResultItem(info, withKind);
}

FileSearchResultItem fileSearchResultItem(const QFileInfo& info, bool withKind) {
  const QString path = info.filePath();
  FileSearchResultItem item;
  item.id = path;
  item.path = path;
  item.url = QUrl::fromLocalFile(path);
  // fileName() is empty for "/" and for a path ending in a slash; the whole path is shown then.
  item.displayName = info.fileName().isEmpty() ? path : info.fileName();
  // isDir() follows links, so a link to a folder is excluded explicitly.
  item.isDirectory = info.isDir() && !info.isSymLink();
  if (!item.isDirectory) item.fileSizeBytes = info.size();
  const QDateTime modified = info.lastModified().toUTC();
  if (modified.isValid()) item.modifiedDate = modified;
  if (withKind) {
    const QMimeDatabase mimes;
    // MatchExtension goes by the name alone, so the file's content is not read.
    const QString comment = mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    if (!comment.isEmpty()) item.kind = comment;
  }
  return item;
}

} // namespace olvu
