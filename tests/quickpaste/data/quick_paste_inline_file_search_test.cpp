/*
 * Drives the inline file search with a real temporary folder for names and a fake search for
 * contents, and checks what reaches the results object. Each search first asks for its roots and
 * then works on a pool thread, while a later search or a cancel makes the earlier answer void. The
 * harness can hold back the roots, and the fake can hold back one query's answer, so late arrivals
 * happen on purpose and not by luck of timing.
 */
#include "quickpaste/data/quick_paste_inline_file_search.h"

#include "foundation/worker_pool.h"
#include "quickpaste/data/quick_paste_inline_results.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

#include <gtest/gtest.h>

#include <future>

namespace olvu {
namespace {

// A content search that answers with one hit named after the query, holding the answer to
// "slow" until the test lets it go; every query it saw is recorded.
struct FakeContentSearch {
  // The shared future is taken from this promise once, so replacing the promise later does not
  // make "slow" wait again.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  QMutex mutex;
  QStringList queries;

  FileContentSearch function() {
    return [this](const QString& query, const QList<SearchableDirectoryScope>&, qsizetype,
                  const SearchCancelled&) {
      {
        // The lock ends before the wait below; otherwise a test polling `queries` under the same
        // mutex would block as long as "slow" is held.
        QMutexLocker lock(&mutex);
        queries << query;
      }
      // The cancel callback is ignored, so a superseded "slow" still answers, which is the case
      // the test needs.
      if (query == QStringLiteral("slow")) released.wait();
      FileSearchResultItem hit;
      hit.id = QStringLiteral("/hits/%1.txt").arg(query);
      hit.path = hit.id;
      hit.url = QUrl::fromLocalFile(hit.id);
      hit.displayName = query + QStringLiteral(".txt");
      return QList<FileSearchResultItem>{hit};
    };
  }
};

struct Harness {
  test::TempDir dir;
  // Two threads, so that "fast" can run while "slow" occupies the other.
  WorkerPool pool{{.name = QStringLiteral("file-search-test"), .maxThreads = 2}};
  FakeContentSearch contents;
  QuickPasteInlineResults results{QuickPasteInlineResults::Services{}};
  QList<SearchableDirectoryScope> scopes{
      {QUuid::createUuid(), dir.path(), QUrl::fromLocalFile(dir.path())}};
  // Set: the roots are asked for and handed over when the test says.
  bool holdScopes = false;
  QList<QuickPasteInlineFileSearch::ScopesReady> held;
  std::unique_ptr<QuickPasteInlineFileSearch> search;

  Harness() {
    FileSearchBackends backends;
    backends.contentSearch = contents.function();
    backends.pool = &pool;
    search = std::make_unique<QuickPasteInlineFileSearch>(
        backends,
        [this](QuickPasteInlineFileSearch::ScopesReady ready) {
          // Unless held, the roots are handed over inside the request itself, so search() already
          // has them when it returns.
          if (holdScopes)
            held << std::move(ready);
          else
            ready(scopes);
        },
        results);
  }
  ~Harness() {
    // The order matters: a worker may still be waiting in "slow", and waitForIdle would not return
    // until it is let go. The search goes before the pool it borrows by pointer.
    contents.release.set_value();
    search.reset();
    pool.waitForIdle();
  }
  bool settled() {
    return test::waitUntil([&] { return !search->isSearching(); });
  }
};

TEST(QuickPasteInlineFileSearchTest, ThePickersChoiceChoosesWhatIsSearched) {
  Harness h;
  h.dir.write(QStringLiteral("zebra notes.txt"), "a");
  QDir(h.dir.path()).mkdir(QStringLiteral("zebra folder"));
  // Has the word only in its contents, so a search by name must not list it.
  h.dir.write(QStringLiteral("other.txt"), "zebra");

  h.search->search(QStringLiteral("zebra"), FileSearchMode::fileName);
  ASSERT_TRUE(h.settled());
  QStringList names;
  for (const QString& id : h.results.fileResultIDs())
    names << QFileInfo(h.results.fileResultURLsByID().value(id).toLocalFile()).fileName();
  // Sorted because the test does not fix the order of the hits.
  names.sort();
  EXPECT_EQ(names, (QStringList{"zebra folder", "zebra notes.txt"}));
  EXPECT_TRUE(h.contents.queries.isEmpty()) << "names are not looked for in contents";
  for (const QString& id : h.results.fileResultIDs())
    EXPECT_EQ(h.search->isDirectory(id), id.endsWith(QStringLiteral("folder"))) << id.toStdString();

  h.search->search(QStringLiteral("zebra"), FileSearchMode::fullText);
  ASSERT_TRUE(h.settled());
  EXPECT_EQ(h.contents.queries, QStringList{"zebra"});
  EXPECT_EQ(h.results.fileResultIDs(), QStringList{"/hits/zebra.txt"});
}

TEST(QuickPasteInlineFileSearchTest, ASupersededQueryNeverShowsItsHits) {
  Harness h;
  h.search->search(QStringLiteral("slow"), FileSearchMode::fullText);
  // Makes sure "slow" has reached its worker before it is superseded; otherwise it might be
  // replaced before it ever ran.
  ASSERT_TRUE(test::waitUntil([&] {
    QMutexLocker lock(&h.contents.mutex);
    return !h.contents.queries.isEmpty();
  }));
  h.search->search(QStringLiteral("fast"), FileSearchMode::fullText);
  ASSERT_TRUE(h.settled());
  EXPECT_EQ(h.results.fileResultIDs(), QStringList{"/hits/fast.txt"});

  // The first search answers late: its hits are dropped.
  h.contents.release.set_value();
  // The harness's destructor sets the promise again, and setting one twice throws, so it needs a
  // fresh one.
  h.contents.release = std::promise<void>();
  // First the worker finishes, then its queued answer is delivered. Checking earlier would pass
  // before the late hits had a chance to show.
  h.pool.waitForIdle();
  QCoreApplication::processEvents();
  EXPECT_EQ(h.results.fileResultIDs(), QStringList{"/hits/fast.txt"});
  EXPECT_EQ(h.results.fileResultURLsByID().keys(), QStringList{"/hits/fast.txt"});
}

TEST(QuickPasteInlineFileSearchTest, ANewListDropsAnUnlistedSelectionAndCancelClearsTheList) {
  Harness h;
  h.search->search(QStringLiteral("one"), FileSearchMode::fullText);
  ASSERT_TRUE(h.settled());
  // This hit is in the first list but not in the second, so the new list has to clear the
  // selection.
  h.results.selectedFileResultID.set(QStringLiteral("/hits/one.txt"));
  h.search->search(QStringLiteral("two"), FileSearchMode::fullText);
  ASSERT_TRUE(h.settled());
  EXPECT_EQ(h.results.selectedFileResultID(), std::nullopt);

  h.search->cancel();
  EXPECT_TRUE(h.results.fileResultIDs().isEmpty());
  EXPECT_TRUE(h.results.fileResultURLsByID().isEmpty());
}

TEST(QuickPasteInlineFileSearchTest, NoRootToSearchIsToldApart) {
  Harness h;
  EXPECT_TRUE(h.search->hadScopes());
  h.scopes.clear();
  h.search->search(QStringLiteral("zebra"), FileSearchMode::fileName);
  // Checked without waiting: with no roots the search is over by the time search() returns, and a
  // status message tells why.
  EXPECT_FALSE(h.search->hadScopes());
  EXPECT_FALSE(h.search->isSearching());
  EXPECT_TRUE(h.search->statusMessage().has_value());
}

TEST(QuickPasteInlineFileSearchTest, ASearchWaitingForItsRootsRunsOnlyIfStillTheLatest) {
  Harness h;
  h.holdScopes = true;
  h.search->search(QStringLiteral("one"), FileSearchMode::fullText);
  EXPECT_TRUE(h.search->isSearching()) << "the loading line shows while the roots resolve";
  h.search->search(QStringLiteral("two"), FileSearchMode::fullText);
  h.search->search(QStringLiteral("three"), FileSearchMode::fullText);
  h.search->cancel();
  EXPECT_FALSE(h.search->isSearching());
  h.search->search(QStringLiteral("four"), FileSearchMode::fullText);
  // Each of the four searches asked for its roots, and the cancel between them withdrew none of
  // the requests.
  ASSERT_EQ(h.held.size(), 4);
  // Answered from oldest to newest, all with good roots. Only "four" is still current, so the
  // content search sees that query alone.
  for (const auto& ready : h.held)
    ready(h.scopes);
  ASSERT_TRUE(h.settled());
  EXPECT_EQ(h.contents.queries, QStringList{"four"});
  EXPECT_EQ(h.results.fileResultIDs(), QStringList{"/hits/four.txt"});
}

} // namespace
} // namespace olvu
