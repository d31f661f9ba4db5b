/*
 * Checks the model behind the search scopes: the added folders, the search mode and the request
 * for disk access. Changes go through the model and are then compared with the stored settings
 * row, or read back by a second model. fileSearchScopeRefreshTick counts the events after which
 * the roots have to be worked out again.
 */
#include "features/filesearch/file_search_scopes.h"
#include "file_search_context_fixture.h"
#include "search/file_search_directories.h"

#include <QDir>

#include <gtest/gtest.h>

namespace olvu {
namespace {

class FileSearchScopesTest : public ::testing::Test {
protected:
  AppSettings storedRow() { return app.storedRow(); }
  QString folder(const QString& name) {
    QDir(dir.path()).mkpath(name);
    return normalizedFolderPath(dir.file(name));
  }

  test::FileSearchContext app;
  test::TempDir dir;
};

TEST_F(FileSearchScopesTest, AddedFoldersAreStoredAndRemovingTheLastClearsTheField) {
  FileSearchScopes scopes(app);
  EXPECT_FALSE(storedRow().fileSearchDirectoryBookmarksData.has_value());
  const QString a = folder("a");
  EXPECT_TRUE(scopes.addFileSearchDirectory(a));
  // A folder already in the list is refused, so the stored list compared below has it once.
  EXPECT_FALSE(scopes.addFileSearchDirectory(a));
  const auto stored = storedRow().fileSearchDirectoryBookmarksData;
  ASSERT_TRUE(stored);
  EXPECT_EQ(decodeSearchableDirectoryBookmarks(*stored), scopes.fileSearchDirectories());

  // A second model reads the list back; a lost folder stays, marked and not searched.
  ASSERT_TRUE(QDir(a).removeRecursively());
  FileSearchScopes again(app);
  again.loadFileSearchDirectories(storedRow());
  ASSERT_EQ(again.fileSearchDirectories().size(), 1);
  // The repair the resolver works out on a worker.
  again.applyFileSearchDirectoriesRepair(
      repairFileSearchDirectories(again.fileSearchDirectories()));
  EXPECT_EQ(again.unavailableFileSearchDirectories(),
            QSet<QUuid>{again.fileSearchDirectories().front().id});
  EXPECT_TRUE(again.resolvedStoredFileSearchScopes().isEmpty());

  again.removeFileSearchDirectory(again.fileSearchDirectories().front().id);
  EXPECT_TRUE(again.unavailableFileSearchDirectories().isEmpty());
  // The field is unset again, as it was before the first folder, rather than holding an encoded
  // empty list.
  EXPECT_FALSE(storedRow().fileSearchDirectoryBookmarksData.has_value());
}

TEST_F(FileSearchScopesTest, ModeChangesAreSavedAndTicked) {
  FileSearchScopes scopes(app);
  const QString a = folder("a");
  scopes.addFileSearchDirectory(a);
  // The model starts in whole-disk mode, so / comes before the added folder.
  EXPECT_EQ(scopes.resolvedFileSearchScopes().front().displayPath, "/");
  scopes.setFileSearchScopeMode(FileSearchScopeMode::fullDiskAccess); // unchanged: nothing
  EXPECT_EQ(scopes.fileSearchScopeRefreshTick(), 0);
  scopes.setFileSearchScopeMode(FileSearchScopeMode::accessibleDirectories);
  EXPECT_EQ(scopes.fileSearchScopeRefreshTick(), 1);
  EXPECT_EQ(storedRow().fileSearchScopeModeRaw, "accessibleDirectories");
  ASSERT_EQ(scopes.resolvedFileSearchScopes().size(), 1);
  EXPECT_EQ(scopes.resolvedFileSearchScopes().front().displayPath, a);
}

TEST_F(FileSearchScopesTest, AccessRequestActsOnTheNextReturnToOlvuOnly) {
  FileSearchScopes scopes(app);
  int reveals = 0;
  QObject::connect(&app.events(), &AppEvents::settingsWindowRevealRequested, [&] { ++reveals; });
  const auto activate = [&](const QString& bundleId, qint64 process) {
    // One string serves as both texts of the application; the tests tell Olvu from others by
    // ownBundleId.
    app.workspace_.setFrontmostApplication(RunningApplication{{bundleId, bundleId}, process});
  };
  scopes.requestFullDiskAccessForSearch();
  scopes.requestFullDiskAccessForSearch(); // replaces the first: still one observer
  activate("org.example.Settings", 10);
  EXPECT_EQ(reveals, 0);
  // This first return uses up the request, so leaving and coming back once more must keep both
  // counts at 1. Had the observer of the first request survived the second, one return would
  // already give 2 reveals.
  activate(app.ownBundleId(), 11);
  activate("org.example.Settings", 12);
  activate(app.ownBundleId(), 11);
  EXPECT_EQ(reveals, 1);
  EXPECT_EQ(scopes.fileSearchScopeRefreshTick(), 1);
}

} // namespace
} // namespace olvu
