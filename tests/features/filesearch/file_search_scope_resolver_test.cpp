/*
 * Checks how the resolver turns the scope settings into search roots on a worker, keeps the
 * answer, and drops it once the settings change. Tests alter FileSearchScopes, then ask for the
 * roots through withScopes and wait for the callback. hasResolvedScopes tells whether a kept
 * answer is still valid.
 */
#include "features/filesearch/file_search_scope_resolver.h"
#include "features/filesearch/file_search_scopes.h"
#include "file_search_context_fixture.h"
#include "foundation/worker_pool.h"
#include "search/file_search_directories.h"
#include "support/wait_until.h"

#include <QDir>

#include <gtest/gtest.h>

namespace olvu {
namespace {

class FileSearchScopeResolverTest : public ::testing::Test {
protected:
  void SetUp() override {
    scopes = std::make_unique<FileSearchScopes>(app);
    // In this mode the roots are the added folders alone; the whole-disk mode would put / in front
    // of them.
    scopes->setFileSearchScopeMode(FileSearchScopeMode::accessibleDirectories);
    resolver = std::make_unique<FileSearchScopeResolver>(*scopes, pool);
  }
  void TearDown() override {
    // The resolver goes first, then the pool is drained, so no job is still running when scopes
    // and the folder are destroyed.
    resolver.reset();
    pool.waitForIdle();
  }
  QString folder(const QString& name) {
    QDir(dir.path()).mkpath(name);
    return normalizedFolderPath(dir.file(name));
  }
  // The roots as the next search gets them; empty when no answer came.
  QStringList roots() {
    // An optional keeps an answer with no roots apart from no answer yet; waiting for a non-empty
    // list would time out on the former.
    std::optional<QStringList> paths;
    resolver->withScopes([&](const QList<SearchableDirectoryScope>& list) {
      paths.emplace();
      for (const SearchableDirectoryScope& scope : list)
        *paths << scope.displayPath;
    });
    EXPECT_TRUE(test::waitUntil([&] { return paths.has_value(); }));
    return paths.value_or(QStringList{});
  }

  test::FileSearchContext app;
  test::TempDir dir;
  WorkerPool pool{{.name = QStringLiteral("scope-resolver-test"), .maxThreads = 1}};
  std::unique_ptr<FileSearchScopes> scopes;
  std::unique_ptr<FileSearchScopeResolver> resolver;
};

TEST_F(FileSearchScopeResolverTest, KeptUntilWhatTheRootsAreMadeOfChanges) {
  const QString a = folder("a"), b = folder("b");
  scopes->addFileSearchDirectory(a);
  EXPECT_FALSE(resolver->hasResolvedScopes());
  EXPECT_EQ(roots(), QStringList{a});
  EXPECT_TRUE(resolver->hasResolvedScopes());

  struct Change {
    const char* name;
    std::function<void()> apply;
    QStringList roots;
  };
  // The changes build on each other: b is added to a, / comes in front, then a goes and leaves /
  // and b. Two steps expect the same roots as the step before, so there only hasResolvedScopes
  // shows that the old answer was dropped.
  const Change changes[] = {
      {"a folder added", [&] { scopes->addFileSearchDirectory(b); }, {a, b}},
      {"whole-disk mode",
       [&] { scopes->setFileSearchScopeMode(FileSearchScopeMode::fullDiskAccess); },
       {"/", a, b}},
      {"access granted again",
       [&] { scopes->fileSearchScopeRefreshTick.set(scopes->fileSearchScopeRefreshTick() + 1); },
       {"/", a, b}},
      {"a folder removed",
       [&] { scopes->removeFileSearchDirectory(scopes->fileSearchDirectories().front().id); },
       {"/", b}},
      {"a showing asks again", [&] { resolver->refresh(); }, {"/", b}},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.apply();
    EXPECT_FALSE(resolver->hasResolvedScopes());
    EXPECT_EQ(roots(), c.roots);
  }
}

TEST_F(FileSearchScopeResolverTest, AnAnswerForAnOlderListIsDropped) {
  const QString a = folder("a"), b = folder("b");
  scopes->addFileSearchDirectory(a);
  std::optional<QStringList> first;
  resolver->withScopes([&](const QList<SearchableDirectoryScope>& list) {
    first.emplace();
    for (const SearchableDirectoryScope& scope : list)
      *first << scope.displayPath;
  });
  // Changed before the worker's answer could land: the waiting search gets the new list.
  scopes->addFileSearchDirectory(b);
  ASSERT_TRUE(test::waitUntil([&] { return first.has_value(); }));
  // Had the answer for the first list been passed on, this would hold a alone.
  EXPECT_EQ(*first, (QStringList{a, b}));
}

TEST_F(FileSearchScopeResolverTest, AMovedFolderIsWrittenBackWithoutResolvingAgain) {
  const QString a = folder("a");
  scopes->addFileSearchDirectory(a);
  EXPECT_EQ(roots(), QStringList{a});
  // Nothing is left at the stored path after this, so the folder has to be found under its new
  // name.
  ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("a"), QStringLiteral("moved")));
  const QString moved = normalizedFolderPath(dir.file(QStringLiteral("moved")));
  resolver->refresh();
  EXPECT_EQ(roots(), QStringList{moved});
  EXPECT_EQ(scopes->fileSearchDirectories().front().displayPath, moved);
  // Adding or removing a folder drops the kept answer, but writing the repaired path back must
  // not, or the resolver would resolve once more for its own change.
  EXPECT_TRUE(resolver->hasResolvedScopes());
}

} // namespace
} // namespace olvu
