#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace olvu {

// The private folder "olvu-file-paste" in Olvu's cache folder: files that stand in for items
// whose own file is gone, and the PNG copies of image items. Not the shared temporary folder,
// where another user could plant a file or a link under a name we are about to use.
namespace PasteFileFolder {

inline constexpr const char* kFolderName = "olvu-file-paste";
inline constexpr qsizetype kMaxFileNameBytes = 200;

// The folder inside `cacheRoot`, created 0700; empty when it cannot be made or something
// other than this user's own folder (a link, another user's folder) holds its name.
QString ensure(const QString& cacheRoot);
// A file name from an item's text: trimmed, control characters dropped, / : \ ? % * | " < >
// as "_", "." and ".." and empty results as "olvu-file", at most 200 UTF-8 bytes cut on a
// character boundary.
QString sanitizedFileName(const QString& text);
// True when nothing is at `path`, or a regular file of this user (not a link) is: only then
// may it be written or handed out.
bool isUsableFilePath(const QString& path);
// Writes `bytes` to `path` atomically with mode 0600 when the path is usable; a link at the
// name is never followed.
bool writeFile(const QString& path, const QByteArray& bytes);

} // namespace PasteFileFolder
} // namespace olvu
