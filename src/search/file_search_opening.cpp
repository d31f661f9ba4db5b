/*
 * Decides whether a search hit is opened, shown in the file manager or refused, and passes it on
 * accordingly. The URL is first turned into a canonical path, so a link is judged by its target.
 */
#include "search/file_search_opening.h"

#include "platform/file_manager.h"
#include "platform/process_launcher.h"

#include <QFileInfo>

namespace olvu {

namespace {

// A URL that is not a local file gives an empty path, which callers treat like a missing file.
QString canonicalPath(const QUrl& url) {
  if (!url.isLocalFile()) return {};
  return QFileInfo(url.toLocalFile()).canonicalFilePath();
}

} // namespace

FileSearchOpenAction fileSearchOpenAction(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) return FileSearchOpenAction::missing;
  // Tested before the executable check, because folders normally carry the execute permission too
  // and would otherwise be revealed.
  if (info.isDir()) return FileSearchOpenAction::open;
  if (info.isExecutable() ||
      info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0) {
    return FileSearchOpenAction::reveal;
  }
  return FileSearchOpenAction::open;
}

bool openFileSearchURL(const QUrl& url, ProcessLauncher& processes, FileManager& files) {
  const QString path = canonicalPath(url);
  switch (fileSearchOpenAction(path)) {
  case FileSearchOpenAction::missing:
    return false;
  case FileSearchOpenAction::reveal:
    return files.reveal(path);
  case FileSearchOpenAction::open:
    return processes.openWithDefaultApplication(path);
  }
  return false;
}

bool revealFileSearchURL(const QUrl& url, FileManager& files) {
  const QString path = canonicalPath(url);
  return !path.isEmpty() && files.reveal(path);
}

} // namespace olvu
