/*
 * Runs name and content search against real files: a direct walk of folder scopes, the locate
 * command, the home name index, and the service that brings them together. The WholeDiskSearch
 * fixture gives each of its tests a small home folder and, where updatedb is installed, a locate
 * database over a separate folder that plays the rest of the disk. The service works in the
 * background, so its tests start a search, wait until isSearching() is false and then read the
 * results. The index measures its waits and its age on a manual clock that the tests advance.
 */
#include "capture/document_text/file_text_extraction_service.h"
#include "foundation/manual_clock.h"
#include "foundation/worker_pool.h"
#include "search/file_content_scan.h"
#include "search/file_metadata_search_service.h"
#include "search/file_system_name_scan.h"
#include "search/file_text_cache.h"
#include "search/file_text_reader.h"
#include "search/home_name_index.h"
#include "search/locate_search.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>

#include <future>

#include <gtest/gtest.h>
#include <zip.h>

namespace olvu {
namespace {

using test::TempDir;

SearchableDirectoryScope scopeOf(const QString& path) {
  return {QUuid::createUuid(), path, QUrl::fromLocalFile(path)};
}

// Sorting the names drops the ranking, so tests that care about order look at the hits themselves.
QStringList names(const QList<FileSearchResultItem>& hits) {
  QStringList out;
  for (const auto& hit : hits)
    out << hit.displayName;
  out.sort();
  return out;
}

QList<FileSearchResultItem> walk(const QList<SearchableDirectoryScope>& scopes,
                                 const QString& query, qsizetype limit = 1000) {
  return scanFileSystemByName(CompiledFileNamePatterns(fileNameSearchPatterns(query)), scopes,
                              limit, {});
}

TEST(FileSystemNameScan, WalkRules) {
  TempDir dir;
  dir.write("a/report.txt", "x");
  dir.write("a/.hidden/report-hidden.txt", "x");
  dir.write("a/.report-dot.txt", "x");
  dir.write("a/b/report-deep.txt", "x");
  QDir(dir.path()).mkpath("report-folder");
  // A link back to the top: listed as a name, never walked (no loop, no duplicates).
  QFile::link(dir.path(), dir.file("a/b/loop"));

  // The second scope lies inside the first, yet report.txt and report-deep.txt are expected once
  // each. The dot file and the file in the dot folder are left out.
  const auto hits = walk({scopeOf(dir.path()), scopeOf(dir.file("a"))}, "report");
  EXPECT_EQ(names(hits), (QStringList{"report-deep.txt", "report-folder", "report.txt"}));
  EXPECT_EQ(hits.front().displayName, "report.txt"); // exact base name ranks first
  EXPECT_TRUE(hits.at(1).isDirectory);               // then the folder before the file
  EXPECT_EQ(names(walk({scopeOf(dir.path())}, "loop")), QStringList{"loop"});
  // The scope folder's own name counts.
  EXPECT_EQ(names(walk({scopeOf(dir.file("a/b"))}, "b")), QStringList{"b"});
}

TEST(FileSystemNameScan, StopsAtTheLimit) {
  TempDir dir;
  // Five times as many matches as the limit allows, so a walk that ignored it would return 5000.
  for (int i = 0; i < 5000; ++i) {
    QFile file(dir.file(QStringLiteral("match-%1").arg(i)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(walk({scopeOf(dir.path())}, "match", 1000).size(), 1000);
}

TEST(LocateSearch, WordsBecomeSafePatterns) {
  struct Case {
    QString word;
    QString expected;
  } cases[] = {
      {"report", "report"}, {"rep*rt", "*rep?rt*"}, {"a**b", "*a??*b*"},
      {"[", "*\\[*"},       {"a?b", "*a\\?b*"},     {"--", "--"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(locateWordPattern(fileNameSearchPatterns(c.word).at(0)), c.expected)
        << c.word.toStdString();
  }
  // Words come after the "--" marker, so one that looks like an option is searched for and not
  // obeyed.
  const QStringList arguments = locateArguments({"plocate", "/tmp/db"}, {"--help"});
  EXPECT_EQ(arguments.mid(arguments.indexOf("--")), (QStringList{"--", "--help"}));
}

TEST(LocateSearch, VisibleInsideRoots) {
  // The root must match whole path components: /home/ab begins with the same letters as /home/a
  // but is outside it. A component below the root that starts with a dot hides the path, and the
  // root itself counts as inside.
  struct Case {
    QString path;
    QString root;
    bool inside;
  } cases[] = {
      {"/home/a/x.txt", "/home/a", true},   {"/home/ab/x.txt", "/home/a", false},
      {"/home/a/.git/x", "/home/a", false}, {"/.hidden/x", "/", false},
      {"/usr/share/x", "/", true},          {"/home/a", "/home/a", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isVisibleInside(c.path, c.root), c.inside) << c.path.toStdString();
  }
}

// A Word document whose body is one run of `text`.
void writeDocx(const QString& path, const QString& text) {
  // `text` goes in unescaped, so it must not contain "&" or "<". The archive gets this one part
  // and nothing else, which has to be enough for the text extraction.
  const QByteArray xml =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
      "<w:body><w:p><w:r><w:t>" +
      text.toUtf8() + "</w:t></w:r></w:p></w:body></w:document>";
  int error = 0;
  zip* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  // The final 0 tells libzip not to free the buffer, which still belongs to `xml`.
  zip_source_t* part = zip_source_buffer(archive, xml.constData(), zip_uint64_t(xml.size()), 0);
  ASSERT_GE(zip_file_add(archive, "word/document.xml", part, ZIP_FL_ENC_UTF_8), 0);
  ASSERT_EQ(zip_close(archive), 0); // reads `xml`, still alive here
}

void writePdf(const QString& path, const QString& text) {
  QPdfWriter writer(path);
  // Declared after the writer, so it is destroyed first and completes the document while the
  // writer still exists.
  QPainter painter(&writer);
  painter.drawText(300, 300, text);
}

// A generated home folder with a private locate database over a second folder.
class WholeDiskSearch : public ::testing::Test {
protected:
  void SetUp() override {
    // A single "x" is enough content, as the name tests look at names. report.bin lies in a dot
    // folder to show that hidden paths are skipped. The "disk" folder is outside the indexed home,
    // so its files have to come from locate.
    for (const char* name :
         {"home/Documents/quarterly report.pdf", "home/rep0rt.txt", "home/Documents/文件资料.txt",
          "home/Résumé.doc", "home/a[1].txt", "home/--notes.txt", "home/.cache/report.bin",
          "disk/usr/share/report-system.txt", "disk/usr/rep-rt.txt"}) {
      dir.write(QString::fromUtf8(name), "x");
    }
    const QString updatedb = QStandardPaths::findExecutable("updatedb");
    // Without updatedb the database path stays empty, which makes backends() leave out locate and
    // the test that depends on it skip itself.
    if (!updatedb.isEmpty()) {
      database = dir.file("locate.db");
      QProcess::execute(updatedb,
                        {"-U", dir.file("disk"), "-o", database, "--require-visibility", "no"});
    }
    index = std::make_shared<HomeNameIndex>(dir.file("home"), clock, workerPool());
  }

  FileSearchBackends backends() {
    FileSearchBackends b;
    b.homeIndex = index;
    if (!database.isEmpty()) b.locate = LocateCommand{"plocate", database};
    return b;
  }

  TempDir dir;
  ManualClock clock;
  QString database;
  std::shared_ptr<HomeNameIndex> index;
};

TEST_F(WholeDiskSearch, NamesFromHomeIndexAndLocate) {
  if (database.isEmpty()) GTEST_SKIP() << "updatedb is not installed";
  // The star in "rep*rt" takes one character, so it also finds rep0rt and rep-rt, which "report"
  // does not. The expected names mix hits from the home index with hits from locate.
  struct Case {
    QString query;
    QStringList expected;
  } cases[] = {
      {"report", {"quarterly report.pdf", "report-system.txt"}},
      {"rep*rt", {"quarterly report.pdf", "rep-rt.txt", "rep0rt.txt", "report-system.txt"}},
      {"wenjian", {QString::fromUtf8("文件资料.txt")}},
      {"wj", {QString::fromUtf8("文件资料.txt")}},
      {"resume", {QString::fromUtf8("Résumé.doc")}},
      {QString::fromUtf8("résumé"), {QString::fromUtf8("Résumé.doc")}},
      {"[", {"a[1].txt"}},
      {"--", {"--notes.txt"}},
  };
  const QList<SearchableDirectoryScope> scopes{wholeDiskSearchScope()};
  // fileNameHits is called directly and returns its hits, so no waiting is needed here.
  for (const Case& c : cases) {
    EXPECT_EQ(names(FileMetadataSearchService::fileNameHits(backends(), c.query, scopes, {})),
              c.expected)
        << c.query.toStdString();
  }
}

TEST_F(WholeDiskSearch, ContentOfWordAndPdfDocuments) {
  writeDocx(dir.file("home/Documents/minutes.docx"), QString::fromUtf8("Budget Überblick 2027"));
  writeDocx(dir.file("home/.cache/copy.docx"), QString::fromUtf8("Budget Überblick 2027"));
  writePdf(dir.file("home/paper.pdf"), "printed words inside");
  FileSearchBackends b = backends();
  const auto scan = std::make_shared<FileContentScan>(
      std::make_shared<ExtractedFileTextReader>(std::make_shared<FileTextExtractionService>()),
      std::make_shared<FileTextCache>(), index, clock);
  // The lambda owns a share of the scan, which keeps it alive for as long as the service may call
  // it.
  b.contentSearch = [scan](const QString& query, const QList<SearchableDirectoryScope>& scopes,
                           qsizetype limit, const SearchCancelled& cancelled) {
    return scan->search(query, scopes, limit, cancelled);
  };
  FileMetadataSearchService service(b);
  // The words must meet in one document: "budget printed" has them in two different files and
  // finds nothing. copy.docx holds the same text as minutes.docx but lies in the hidden .cache
  // folder. The fixture's quarterly report.pdf contains just "x" and is no real PDF, which must
  // not keep the other files from being found.
  struct Case {
    QString query;
    QStringList expected;
  } cases[] = {
      {"uberblick BUDGET", {"minutes.docx"}},
      {"inside printed", {"paper.pdf"}},
      {"budget printed", {}},
  };
  for (const Case& c : cases) {
    service.search(c.query, FileSearchMode::fullText, {wholeDiskSearchScope()});
    ASSERT_TRUE(test::waitUntil([&] { return !service.isSearching(); }));
    EXPECT_EQ(names(service.results()), c.expected) << c.query.toStdString();
  }
}

TEST_F(WholeDiskSearch, HomeIndexSeesWhatChangedSinceItsWalk) {
  const CompiledFileNamePatterns later(fileNameSearchPatterns("later"));
  // Makes the first walk happen before the new files exist, so finding them later depends on the
  // index noticing changes.
  EXPECT_TRUE(index->searchNames(later, 10, {}).isEmpty());
  // A file, and a folder unpacked with its contents, made after the walk; the clock stays.
  dir.write("home/later.txt", "x");
  dir.write(QString::fromUtf8("home/Unpacked/inner/稍后 later.md"), "x");
  dir.write("home/Documents/later notes.txt", "x");
  EXPECT_EQ(names(index->searchNames(later, 10, {})),
            (QStringList{"later notes.txt", "later.txt", QString::fromUtf8("稍后 later.md")}));
  // A name that arrives after the walk can be found by its pinyin too: "shaohou" is 稍后.
  EXPECT_EQ(names(index->searchNames(CompiledFileNamePatterns(fileNameSearchPatterns("shaohou")),
                                     10, {})),
            QStringList{QString::fromUtf8("稍后 later.md")});
  // The listing by name filter has to include new arrivals as well, here one that is two new
  // folders deep.
  const auto files = index->files([](const QString& name) { return name.endsWith(".md"); }, {});
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(files[0].path, dir.file(QString::fromUtf8("home/Unpacked/inner/稍后 later.md")));

  QFile::remove(dir.file("home/later.txt"));
  EXPECT_EQ(index->searchNames(later, 10, {}).size(), 2); // hits are checked on disk
  // Makes the walk old enough to be replaced, without a real wait.
  clock.advance(HomeNameIndex::kMaxAge);
  index->searchNames(later, 10, {}); // answers from the old walk, starts a new one
  // Eleven visible entries are now on disk: the folders Documents, Unpacked and inner, and eight
  // files. Before the additions there were seven.
  EXPECT_TRUE(test::waitUntil([&] { return index->entryCount() >= 11; }));
  EXPECT_EQ(index->searchNames(later, 10, {}).size(), 2);
}

TEST_F(WholeDiskSearch, AFirstWalkStillRunningAfterItsWaitAnswersWithoutTheHome) {
  // The walk cannot start while the only worker is held.
  WorkerPool pool({QStringLiteral("home-walk"), 1});
  // The worker blocks on this promise until set_value() below. share() gives a future that can be
  // copied, so the lambda holding it can be copied too.
  std::promise<void> release;
  pool.start([held = release.get_future().share()] { held.wait(); });
  HomeNameIndex slow(dir.file("home"), clock, pool);
  const CompiledFileNamePatterns patterns(fileNameSearchPatterns("quarterly"));
  // The search blocks while it waits for the walk, so it gets a thread of its own; this thread has
  // to stay free to advance the clock.
  auto first = std::async(std::launch::async, [&] { return slow.searchNames(patterns, 10, {}); });
  // However late the search starts waiting, its wait runs out on the clock.
  while (first.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
    clock.advance(HomeNameIndex::kFirstWalkWait);
  EXPECT_TRUE(first.get().isEmpty());
  release.set_value();
  // The empty answer was temporary: once the worker is free and the walk has run, the same index
  // finds the file.
  EXPECT_TRUE(test::waitUntil([&] { return !slow.searchNames(patterns, 10, {}).isEmpty(); }));
}

TEST_F(WholeDiskSearch, ServicePublishesTheLatestSearchOnly) {
  FileMetadataSearchService service(backends());
  const QList<SearchableDirectoryScope> scopes{scopeOf(dir.file("home"))};
  // Replaced at once by the search for "rep0rt", so its hit must not show up in the results.
  service.search("quarterly", FileSearchMode::fileName, scopes);
  EXPECT_TRUE(service.isSearching());
  EXPECT_TRUE(service.currentSearchLocationText().has_value());
  service.search("rep0rt", FileSearchMode::fileName, scopes);
  ASSERT_TRUE(test::waitUntil([&] { return !service.isSearching(); }));
  // Lets a replaced search that is still running finish and deliver what it queued. If a late
  // result were accepted, it would overwrite the list and fail the next check.
  workerPool().waitForIdle();
  QCoreApplication::processEvents();
  EXPECT_EQ(names(service.results()), QStringList{"rep0rt.txt"});
  EXPECT_FALSE(service.statusMessage().has_value());
  EXPECT_FALSE(service.currentSearchLocationText().has_value());

  service.search("nothing-like-this", FileSearchMode::fileName, scopes);
  ASSERT_TRUE(test::waitUntil([&] { return !service.isSearching(); }));
  EXPECT_TRUE(service.statusMessage().has_value());

  // A blank query ends without a message, while a real query without scopes reports one. In both
  // cases isSearching() is false right after the call, so there is nothing to wait for.
  service.search("  ", FileSearchMode::fileName, scopes);
  EXPECT_FALSE(service.isSearching());
  EXPECT_FALSE(service.statusMessage().has_value());
  service.search("x", FileSearchMode::fileName, {});
  EXPECT_TRUE(service.statusMessage().has_value());
  EXPECT_FALSE(service.isSearching());
}

TEST(FileMetadataSearchService, StatusTextsAndLocation) {
  // An empty result and a full list each get a message, 199 of 200 gets none. Exactly 200 counts
  // as full, since the number alone cannot tell whether more files match.
  EXPECT_TRUE(FileMetadataSearchService::statusText(0, 200).has_value());
  EXPECT_FALSE(FileMetadataSearchService::statusText(199, 200).has_value());
  ASSERT_TRUE(FileMetadataSearchService::statusText(200, 200).has_value());
  EXPECT_TRUE(FileMetadataSearchService::statusText(200, 200)->contains("200"));
  // Paths are trimmed and blank ones dropped before joining, so "/", " /home/a " and "  " become
  // "/ · /home/a".
  EXPECT_EQ(FileMetadataSearchService::searchLocationDisplayText(
                {wholeDiskSearchScope(), scopeOf(" /home/a "), scopeOf("  ")}),
            QString::fromUtf8("/ · /home/a"));
  EXPECT_FALSE(FileMetadataSearchService::searchLocationDisplayText({}).has_value());
}

TEST(FileMetadataSearchService, TooManyAtTheLimit) {
  TempDir dir;
  // 250 matches against a limit of 200 leave 50 out, so the list is full and the message has to
  // say so.
  for (int i = 0; i < 250; ++i) {
    QFile file(dir.file(QStringLiteral("hit-%1").arg(i)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Default backends come without an index, a locate command or a content search, so the folder
  // scope has to be searched by walking it.
  FileMetadataSearchService service(FileSearchBackends{});
  service.search("hit", FileSearchMode::fileName, {scopeOf(dir.path())});
  ASSERT_TRUE(test::waitUntil([&] { return !service.isSearching(); }));
  EXPECT_EQ(service.results().size(), 200);
  EXPECT_EQ(service.statusMessage(),
            FileMetadataSearchService::statusText(200, FileMetadataSearchService::kResultLimit));
}

} // namespace
} // namespace olvu
