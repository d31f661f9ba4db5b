#include "app_model_fixture.h"

#include "app/settings_row_writer.h"
#include "features/applications/applications_feature.h"
#include "features/applications/file_search_installer.h"
#include "features/filesearch/file_search_scope_resolver.h"
#include "features/filesearch/file_search_scopes.h"
#include "search/file_search_directories.h"
#include "support/wait_until.h"

#include <QDir>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::AppModelHarness;

// The app's own roots: the applications feature's file search makes them with each store.
class FileSearchScopeResolverTest : public ::testing::Test {
protected:
  void SetUp() override {
    model = &h.build();
    h.settle();
  }
  QString folder(const QString& name) {
    QDir(dir.path()).mkpath(name);
    return normalizedFolderPath(dir.file(name));
  }

  AppModelHarness h;
  AppModel* model = nullptr;
  test::TempDir dir;
};

TEST_F(FileSearchScopeResolverTest, TheAppsFoldersAreRepairedOnAWorkerWhenTheSettingsAreRead) {
  FileSearchInstaller* search = model->applications().fileSearch();
  ASSERT_NE(search, nullptr);
  FileSearchScopes& app = search->scopes();
  app.setFileSearchScopeMode(FileSearchScopeMode::accessibleDirectories);
  const QString a = folder("a"), b = folder("b");
  app.addFileSearchDirectory(a);
  app.addFileSearchDirectory(b);
  const QUuid lost = app.fileSearchDirectories().front().id;
  ASSERT_TRUE(QDir(a).removeRecursively());

  search->loadFileSearchDirectories(model->settingsRow().fetchSettings().object);
  // Taken as stored: the folders are looked at by the worker, whose answer comes later.
  EXPECT_TRUE(app.unavailableFileSearchDirectories().isEmpty());
  EXPECT_FALSE(search->scopeResolver().hasResolvedScopes());
  ASSERT_TRUE(test::waitUntil([&] { return search->scopeResolver().hasResolvedScopes(); }));
  EXPECT_EQ(app.unavailableFileSearchDirectories(), QSet<QUuid>{lost});
  EXPECT_EQ(app.fileSearchDirectories().size(), 2); // kept until the user removes it
  std::optional<QStringList> roots;
  search->scopeResolver().withScopes([&](const QList<SearchableDirectoryScope>& list) {
    roots.emplace();
    for (const SearchableDirectoryScope& scope : list)
      *roots << scope.displayPath;
  });
  EXPECT_EQ(roots, QStringList{b}); // answered at once from the kept roots
}

} // namespace
} // namespace olvu
