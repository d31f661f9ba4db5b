#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace olvu {

// What a file query is matched against.
enum class FileSearchMode { fileName, fullText };
QString fileSearchModeRaw(FileSearchMode mode);
std::optional<FileSearchMode> fileSearchModeFromRaw(const QString& raw);
inline constexpr FileSearchMode kAllFileSearchModes[] = {FileSearchMode::fileName,
                                                         FileSearchMode::fullText};

// Which roots file search covers: the whole disk plus the added folders, or only the latter.
enum class FileSearchScopeMode { fullDiskAccess, accessibleDirectories };
QString fileSearchScopeModeRaw(FileSearchScopeMode mode);
std::optional<FileSearchScopeMode> fileSearchScopeModeFromRaw(const QString& raw);

// A folder the user added as a search root. `bookmarkData` is what finds the folder again
// after a rename (search/directory_bookmark.h).
struct SearchableDirectoryBookmark {
  QUuid id;
  QString displayPath;
  QByteArray bookmarkData;
  QDateTime addedAt;

  bool operator==(const SearchableDirectoryBookmark&) const = default;
};

// The settings row's form of the list: a JSON array of objects with the keys "id",
// "displayPath", "bookmarkData" (Base64) and "addedAt" (seconds since 2001). One bad element
// makes the whole list unreadable (none).
QByteArray encodeSearchableDirectoryBookmarks(const QList<SearchableDirectoryBookmark>& list);
std::optional<QList<SearchableDirectoryBookmark>>
decodeSearchableDirectoryBookmarks(const QByteArray& json);

// A resolved search root handed to the search service.
struct SearchableDirectoryScope {
  QUuid id;
  QString displayPath;
  QUrl url;

  bool operator==(const SearchableDirectoryScope&) const = default;
  // The whole disk: recognised by the path "/" of its URL.
  bool isRoot() const;
};

// The whole-disk scope (the only root scope there is).
SearchableDirectoryScope wholeDiskSearchScope();

// One search hit, identified by its path.
struct FileSearchResultItem {
  QString id;
  QUrl url;
  QString displayName;
  QString path;
  std::optional<QString> kind;
  std::optional<qint64> fileSizeBytes;
  std::optional<QDateTime> modifiedDate;
  bool isDirectory = false;

  bool operator==(const FileSearchResultItem&) const = default;
};

// The hit of an existing file or folder: name, size, date and folder flag from the file
// system (links not followed); `kind` only when `withKind` (a MIME look-up by name). None when
// the path does not exist.
std::optional<FileSearchResultItem> fileSearchResultItem(const QString& path, bool withKind);
// The same from facts already read (a directory walk's).
FileSearchResultItem fileSearchResultItem(const QFileInfo& info, bool withKind);

} // namespace olvu
