#pragma once

#include <QString>
#include <QUrl>

namespace olvu {

class FileManager;
class ProcessLauncher;

// What opening a search hit does. Programs and desktop entries are shown in the file
// manager instead: the desktop's opener may run them.
enum class FileSearchOpenAction { open, reveal, missing };
FileSearchOpenAction fileSearchOpenAction(const QString& path);

// Opens a hit with the desktop's default application (or reveals it, see above); false when
// the file is gone or nothing could be started. Paths are resolved to their canonical form
// first and handed over as one argument.
bool openFileSearchURL(const QUrl& url, ProcessLauncher& processes, FileManager& files);
// Shows a hit selected in the file manager; false when it is gone or nothing answered.
bool revealFileSearchURL(const QUrl& url, FileManager& files);

} // namespace olvu
