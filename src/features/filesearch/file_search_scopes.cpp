/*
 * Holds the search folders and scope mode as published values and writes changes through to the
 * settings row. Changes to folders follow one path: copy the list, alter the copy, publish it,
 * then persist what was published. The published values feed whoever resolves the roots, through
 * scopeInputs. Without a model context changes still take effect in memory but aren't stored.
 */
#include "features/filesearch/file_search_scopes.h"

#include "foundation/clock.h"
#include "foundation/persistence/model_context.h"
#include "lifecycle/app_context.h"
#include "lifecycle/app_events.h"
#include "platform/system_log.h"
#include "platform/workspace.h"
#include "search/file_search_directories.h"
#include "settings/settings_access.h"

namespace olvu {

FileSearchScopes::FileSearchScopes(AppContext& context) : context_(context) {}

void FileSearchScopes::requestFullDiskAccessForSearch() {
  // Drops an earlier request's observer, so repeated requests lead to one reaction instead of
  // several.
  QObject::disconnect(fullDiskAccessObserver_);
  fullDiskAccessObserver_ =
      connect(&context_.workspace(), &Workspace::applicationActivated, this,
              [this](const RunningApplication& application) {
                // Another application coming forward is ignored and the observer stays connected.
                // Only our own activation ends the wait, and the disconnect makes it a one-time
                // reaction.
                if (application.bundleId() != context_.ownBundleId()) return;
                QObject::disconnect(fullDiskAccessObserver_);
                Q_EMIT context_.events().settingsWindowRevealRequested();
                // Only the change matters, not the number: adding one gives a new value each time.
                fileSearchScopeRefreshTick.set(fileSearchScopeRefreshTick() + 1);
              });
}

FileSearchScopeMode FileSearchScopes::fileSearchScopeMode() const {
  // A raw value that maps to no known mode falls back to full disk access.
  return fileSearchScopeModeFromRaw(context_.settings().fileSearchScopeModeRaw())
      .value_or(FileSearchScopeMode::fullDiskAccess);
}

void FileSearchScopes::setFileSearchScopeMode(FileSearchScopeMode mode) {
  if (mode == fileSearchScopeMode()) return;
  const QString raw = fileSearchScopeModeRaw(mode);
  // The mirrored setting is what fileSearchScopeMode reads, so the new mode is in force before the
  // row is saved.
  context_.settings().fileSearchScopeModeRaw.set(raw);
  if (persistence::ModelContext* context = context_.modelContext()) {
    auto row = SettingsAccess::fetchSettings(*context);
    row.object.fileSearchScopeModeRaw = raw;
    context->update(row);
    SettingsAccess::saveContext(*context);
  }
  fileSearchScopeRefreshTick.set(fileSearchScopeRefreshTick() + 1);
}

void FileSearchScopes::loadFileSearchDirectories(const AppSettings& row) {
  // The marks belong to the list being replaced. They are cleared first and come back with the
  // next repair.
  unavailableFileSearchDirectories.set({});
  const auto decoded =
      row.fileSearchDirectoryBookmarksData
          ? decodeSearchableDirectoryBookmarks(*row.fileSearchDirectoryBookmarksData)
          : std::nullopt;
  // Absent data and data that can't be decoded both end here, with an empty list in memory and
  // nothing written.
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
  return {&fileSearchDirectories, &context_.settings().fileSearchScopeModeRaw,
          &fileSearchScopeRefreshTick};
}

bool FileSearchScopes::applyFileSearchDirectoriesRepair(const FileSearchDirectoriesRepair& repair) {
  // The marks are taken even when the list is unchanged, since a folder can become unavailable
  // without its bookmark changing. Only a changed list is published and saved.
  unavailableFileSearchDirectories.set(repair.unavailable);
  if (!repair.changed) return false;
  fileSearchDirectories.set(repair.list);
  persistFileSearchDirectories();
  return true;
}

bool FileSearchScopes::addFileSearchDirectory(const QString& path) {
  QList<SearchableDirectoryBookmark> list = fileSearchDirectories();
  // Works on a copy, so a refused folder leaves the published list untouched. The olvu:: prefix is
  // needed because the member of the same name hides the free function.
  const auto outcome = olvu::addFileSearchDirectory(list, path, context_.clock().now());
  if (outcome == AddFileSearchDirectoryOutcome::bookmarkFailed) {
    SystemLog::warning(QStringLiteral("file-search"),
                       QStringLiteral("Failed to create file search directory bookmark: "
                                      "cannot read the folder %1")
                           .arg(path));
  }
  if (outcome != AddFileSearchDirectoryOutcome::added) return false;
  fileSearchDirectories.set(list);
  persistFileSearchDirectories();
  return true;
}

void FileSearchScopes::removeFileSearchDirectory(QUuid id) {
  QList<SearchableDirectoryBookmark> list = fileSearchDirectories();
  // An id that isn't in the list changes nothing, and nothing is written.
  if (!olvu::removeFileSearchDirectory(list, id)) return;
  fileSearchDirectories.set(list);
  QSet<QUuid> unavailable = unavailableFileSearchDirectories();
  // Drops the mark along with the folder, so no id without an entry stays in the set.
  unavailable.remove(id);
  unavailableFileSearchDirectories.set(unavailable);
  persistFileSearchDirectories();
}

QList<SearchableDirectoryScope> FileSearchScopes::resolvedStoredFileSearchScopes() const {
  return olvu::resolvedStoredFileSearchScopes(fileSearchDirectories());
}

// Resolves on the calling thread from the list as it stands, with no repair beforehand.
QList<SearchableDirectoryScope> FileSearchScopes::resolvedFileSearchScopes() const {
  return olvu::resolvedFileSearchScopes(fileSearchDirectories(), fileSearchScopeMode(),
                                        canAccessFullDiskForSearch());
}

// Saves the published list, so callers have to set it first. The row is fetched anew, and just the
// bookmarks field is replaced before it goes back.
void FileSearchScopes::persistFileSearchDirectories() {
  persistence::ModelContext* context = context_.modelContext();
  if (!context) return;
  auto row = SettingsAccess::fetchSettings(*context);
  const QList<SearchableDirectoryBookmark>& list = fileSearchDirectories();
  // An empty list is no value, never an empty array.
  row.object.fileSearchDirectoryBookmarksData =
      list.isEmpty() ? std::nullopt : std::optional(encodeSearchableDirectoryBookmarks(list));
  context->update(row);
  SettingsAccess::saveContext(*context);
}

} // namespace olvu
