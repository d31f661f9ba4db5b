/*
 * Keeps the folders and the mode of file search twice: as published values, which the running app
 * reads, and in the settings row, which outlasts the run. An edit works on a copy of the list,
 * publishes it and then writes the row, while loading only publishes. The refresh tick is a
 * counter raised to wake observers when the list itself has not changed.
 */
#include "app/file_search_scopes.h"

#include "app/app_model.h"
#include "app/settings_row_writer.h"
#include "foundation/persistence/model_context.h"
#include "platform/system_log.h"
#include "platform/workspace.h"
#include "search/file_search_directories.h"

namespace olvu {

FileSearchScopes::FileSearchScopes(AppModel& model) : model_(model) {}

void FileSearchScopes::requestFullDiskAccessForSearch() {
  // Drops the wait of an earlier call, so that repeated requests still end in a single reveal.
  QObject::disconnect(fullDiskAccessObserver_);
  fullDiskAccessObserver_ =
      connect(&model_.workspace(), &Workspace::applicationActivated, this,
              [this](const RunningApplication& application) {
                // Another application coming forward does not end the wait; it lasts until Olvu
                // itself is activated.
                if (application.bundleId() != model_.ownBundleId()) return;
                QObject::disconnect(fullDiskAccessObserver_);
                Q_EMIT model_.events().settingsWindowRevealRequested();
                // Raising the counter, say from 3 to 4, gives observers a change to react to
                // although mode and list are the same.
                fileSearchScopeRefreshTick.set(fileSearchScopeRefreshTick() + 1);
              });
}

FileSearchScopeMode FileSearchScopes::fileSearchScopeMode() const {
  // A stored value that names no known mode reads as full disk access.
  return fileSearchScopeModeFromRaw(model_.fileSearchScopeModeRaw())
      .value_or(FileSearchScopeMode::fullDiskAccess);
}

void FileSearchScopes::setFileSearchScopeMode(FileSearchScopeMode mode) {
  if (mode == fileSearchScopeMode()) return;
  const QString raw = fileSearchScopeModeRaw(mode);
  // The published value changes even without a store; only the row is skipped then.
  model_.fileSearchScopeModeRaw.set(raw);
  if (model_.modelContext()) {
    auto row = model_.settingsRow().fetchSettings();
    row.object.fileSearchScopeModeRaw = raw;
    model_.modelContext()->update(row);
    model_.settingsRow().saveContext();
  }
  fileSearchScopeRefreshTick.set(fileSearchScopeRefreshTick() + 1);
}

void FileSearchScopes::loadFileSearchDirectories(const AppSettings& row) {
  // What an earlier repair found belongs to the previous list, so it is cleared before either
  // outcome below.
  unavailableFileSearchDirectories.set({});
  const auto decoded =
      row.fileSearchDirectoryBookmarksData
          ? decodeSearchableDirectoryBookmarks(*row.fileSearchDirectoryBookmarksData)
          : std::nullopt;
  if (!decoded) {
    // Unreadable bytes stay stored as they are: a later version may read them.
    fileSearchDirectories.set({});
    return;
  }
  QList<SearchableDirectoryBookmark> list = *decoded;
  sortFileSearchDirectories(list);
  fileSearchDirectories.set(list);
}

QList<PublishedSignal*> FileSearchScopes::scopeInputs() {
  // The resolved scopes depend on the list and the mode; the tick stands for a refresh that
  // neither of them shows.
  return {&fileSearchDirectories, &model_.fileSearchScopeModeRaw, &fileSearchScopeRefreshTick};
}

bool FileSearchScopes::applyFileSearchDirectoriesRepair(const FileSearchDirectoriesRepair& repair) {
  // Published before the check below, because a folder can become unavailable without the repair
  // changing the list.
  unavailableFileSearchDirectories.set(repair.unavailable);
  if (!repair.changed) return false;
  fileSearchDirectories.set(repair.list);
  persistFileSearchDirectories();
  return true;
}

bool FileSearchScopes::addFileSearchDirectory(const QString& path) {
  QList<SearchableDirectoryBookmark> list = fileSearchDirectories();
  // The qualifier is needed: inside the class, the plain name would find this method instead of
  // the free function.
  const auto outcome = olvu::addFileSearchDirectory(list, path, model_.clock().now());
  if (outcome == AddFileSearchDirectoryOutcome::bookmarkFailed) {
    SystemLog::warning(QStringLiteral("file-search"),
                       QStringLiteral("Failed to create file search directory bookmark: "
                                      "cannot read the folder %1")
                           .arg(path));
  }
  // The outcomes other than an added folder leave the published list and the row untouched.
  if (outcome != AddFileSearchDirectoryOutcome::added) return false;
  fileSearchDirectories.set(list);
  persistFileSearchDirectories();
  return true;
}

void FileSearchScopes::removeFileSearchDirectory(QUuid id) {
  QList<SearchableDirectoryBookmark> list = fileSearchDirectories();
  if (!olvu::removeFileSearchDirectory(list, id)) return;
  fileSearchDirectories.set(list);
  // The id leaves this set as well, or the set would go on naming a folder that is no longer in
  // the list.
  QSet<QUuid> unavailable = unavailableFileSearchDirectories();
  unavailable.remove(id);
  unavailableFileSearchDirectories.set(unavailable);
  persistFileSearchDirectories();
}

QList<SearchableDirectoryScope> FileSearchScopes::resolvedStoredFileSearchScopes() const {
  return olvu::resolvedStoredFileSearchScopes(fileSearchDirectories());
}

QList<SearchableDirectoryScope> FileSearchScopes::resolvedFileSearchScopes() const {
  return olvu::resolvedFileSearchScopes(fileSearchDirectories(), fileSearchScopeMode(),
                                        canAccessFullDiskForSearch());
}

void FileSearchScopes::persistFileSearchDirectories() {
  // Without a store the list lives only in the published value, which the callers have set before
  // this call.
  if (!model_.modelContext()) return;
  auto row = model_.settingsRow().fetchSettings();
  const QList<SearchableDirectoryBookmark>& list = fileSearchDirectories();
  // An empty list is no value, never an empty array.
  row.object.fileSearchDirectoryBookmarksData =
      list.isEmpty() ? std::nullopt : std::optional(encodeSearchableDirectoryBookmarks(list));
  model_.modelContext()->update(row);
  model_.settingsRow().saveContext();
}

} // namespace olvu
