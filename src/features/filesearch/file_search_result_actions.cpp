/*
 * Opens a search hit, shows it in the file manager, or lets the user add folders to the search
 * scopes. Opening first resolves the hit to its real path, then looks for a stored scope or plain
 * read access that covers it, and only without either asks the user to grant the folder. Problems
 * are reported through the app's events as a banner or a toast, and the dialogs are followed by a
 * request to reveal the settings window.
 */
#include "features/filesearch/file_search_result_actions.h"

#include "features/filesearch/file_search_scopes.h"
#include "lifecycle/app_context.h"
#include "lifecycle/app_events.h"
#include "platform/file_manager.h"
#include "platform/process_launcher.h"
#include "platform/system_log.h"
#include "search/file_search_directories.h"
#include "search/file_search_opening.h"
#include "ui/modal_dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace olvu {

namespace {

// Standardised with its links resolved; empty when nothing is there.
QString normalizedPath(const QUrl& url) {
  return url.isLocalFile() ? QFileInfo(url.toLocalFile()).canonicalFilePath() : QString();
}

// The slash keeps a sibling with the same beginning out: /data/doc holds /data/doc/a but not
// /data/docs/a. A root of "/" already ends in one, and a second would match nothing.
bool holds(const QString& root, const QString& path) {
  if (path == root) return true;
  const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
  return path.startsWith(prefix);
}

} // namespace

FileSearchResultActions::FileSearchResultActions(AppContext& context, Hooks hooks,
                                                 FileSearchScopes& scopes,
                                                 ProcessLauncher& processes, FileManager& files)
    : isReadable([](const QString& path) { return QFileInfo(path).isReadable(); }),
      context_(context), hooks_(std::move(hooks)), scopes_(scopes), processes_(processes),
      files_(files) {}

// Stored scopes come first, then plain readability, where the file's own folder is the answer:
// /srv/a/b.txt gives /srv/a. The path is compared as text, so it should already be resolved, as
// openFileSearchURL does.
std::optional<QString> FileSearchResultActions::grantedScopeURLCovering(const QString& path) const {
  for (const SearchableDirectoryScope& root : scopes_.resolvedStoredFileSearchScopes()) {
    if (holds(root.displayPath, path)) return root.displayPath;
  }
  if (isReadable(path)) return QFileInfo(path).absolutePath();
  return std::nullopt;
}

// False means the file is missing or the user declined one of the two dialogs. True means an open
// was attempted, and a failure to start an application shows up only as a toast.
bool FileSearchResultActions::openFileSearchURL(const QUrl& url) {
  const QString target = normalizedPath(url);
  if (target.isEmpty()) {
    Q_EMIT context_.events().quickPasteBannerRequested(
        context_.localizedString(QStringLiteral("文件不存在，无法打开")));
    return false;
  }
  if (grantedScopeURLCovering(target)) {
    performFileSearchOpen(target);
    return true;
  }
  const QString parent = QFileInfo(target).absolutePath();
  if (!confirmDirectoryAuthorizationIntent(parent)) return false;
  const auto chosen = authorizeDirectoryForOpening(parent);
  if (!chosen) return false;
  // Already there changes nothing.
  scopes_.addFileSearchDirectory(*chosen);
  performFileSearchOpen(target);
  return true;
}

// The free function needs its namespace here, because the member of the same name would hide it.
void FileSearchResultActions::performFileSearchOpen(const QString& target) {
  // Programs and desktop entries are shown there, never run.
  if (olvu::openFileSearchURL(QUrl::fromLocalFile(target), processes_, files_)) return;
  SystemLog::warning(QStringLiteral("file-search"),
                     QStringLiteral("Failed to open file search result at %1: %2")
                         .arg(target, QStringLiteral("no application could be started")));
  Q_EMIT context_.events().quickPasteStatusToastRequested(
      context_.localizedString(
          QStringLiteral("无法打开文件，请在 Finder 中打开或将所在目录添加到可访问目录。")),
      true);
}

// Needs only that the file exists, with no look at the scopes and no question to the user.
bool FileSearchResultActions::revealFileSearchURLInFileManager(const QUrl& url) {
  const QString target = normalizedPath(url);
  if (target.isEmpty()) {
    Q_EMIT context_.events().quickPasteBannerRequested(
        context_.localizedString(QStringLiteral("文件不存在，无法在 Finder 中打开")));
    return false;
  }
  // Asked whether or not a file manager answers.
  files_.reveal(target);
  return true;
}

bool FileSearchResultActions::confirmDirectoryAuthorizationIntent(const QString& folder) {
  QString name = QFileInfo(folder).fileName();
  // The root folder has no file name, so its path "/" is shown instead.
  if (name.isEmpty()) name = QDir::cleanPath(folder);
  const auto choice = hooks_.dialogs().runAlert(
      {context_.localizedString(QStringLiteral("授权提示")),
       AppLocalization::formattedString(
           QStringLiteral("Olvu需要你授权「%@」文件夹，以便可以顺利打开文件。"),
           hooks_.interfaceLanguage(), {name}),
       context_.localizedString(QStringLiteral("去授权")),
       context_.localizedString(QStringLiteral("取消"))});
  // The answer is kept in a variable so that this goes out after the alert whichever button was
  // chosen.
  Q_EMIT context_.events().settingsWindowRevealRequested();
  return choice == ModalDialogs::AlertChoice::first;
}

// The seed is the folder the dialog starts in, not a limit on what may be chosen. Cancelling gives
// an empty list and so nullopt, after the settings window request has gone out.
std::optional<QString> FileSearchResultActions::authorizeDirectoryForOpening(const QString& seed) {
  ModalDialogs::OpenFoldersRequest request;
  request.directory = seed;
  request.prompt = context_.localizedString(QStringLiteral("授权并打开"));
  const QStringList chosen = hooks_.dialogs().chooseFolders(request);
  Q_EMIT context_.events().settingsWindowRevealRequested();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.front();
}

bool FileSearchResultActions::addFileSearchDirectoryFromOpenPanel() {
  ModalDialogs::OpenFoldersRequest request;
  request.directory = QDir::homePath();
  request.allowsMultipleSelection = true;
  request.prompt = context_.localizedString(QStringLiteral("添加目录"));
  request.message = context_.localizedString(
      QStringLiteral("添加后的目录会用于 QuickPaste 文件模式和独立文件搜索窗口。"));
  bool added = false;
  for (const QString& folder : hooks_.dialogs().chooseFolders(request))
    added = scopes_.addFileSearchDirectory(folder) || added;
  Q_EMIT context_.events().settingsWindowRevealRequested();
  // False when the dialog was cancelled or none of the chosen folders was reported as added.
  return added;
}

} // namespace olvu
