/*
 * Searches the contents of files in a temporary folder through a reader that counts its reads,
 * then tests the text cache alone. Every search builds a new scan over the fixture's shared
 * reader, cache and clock, so a read count that stays the same shows that the text came from the
 * cache. Time moves when the reader advances the manual clock, which makes the scan's time limit
 * exact.
 */
#include "foundation/manual_clock.h"
#include "search/file_content_scan.h"
#include "search/file_text_cache.h"
#include "search/file_text_reader.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>

namespace olvu {
namespace {

using test::TempDir;

// Reads a ".txt" file's bytes as its text and counts the reads; each read may take time on
// the test's clock.
class CountingReader final : public FileTextReader {
public:
  explicit CountingReader(ManualClock& clock) : clock_(clock) {}
  bool canRead(const QString& path) const override { return path.endsWith(".txt"); }
  std::optional<QString> read(const QString& path) const override {
    // Counted before the file is opened, so an attempt that fails counts too.
    ++reads;
    clock_.advance(readTime);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(file.readAll());
  }
  mutable std::atomic_int reads = 0;
  std::chrono::milliseconds readTime{0};

private:
  ManualClock& clock_;
};

class FileContentScanTest : public ::testing::Test {
protected:
  QStringList search(const QString& query, qsizetype limit = 200) {
    // The null argument stands where the whole-disk tests pass a home index; here the folder scope
    // has to be enough to find the files.
    const FileContentScan scan(reader, cache, nullptr, clock);
    QStringList names;
    for (const auto& hit :
         scan.search(query, {{QUuid::createUuid(), dir.path(), QUrl::fromLocalFile(dir.path())}},
                     limit, {}))
      names << hit.displayName;
    return names;
  }
  void touch(const QString& name, int minutesAgo) {
    QFile file(dir.file(name));
    // ReadWrite keeps the text, where WriteOnly would truncate it. A failed assertion leaves
    // touch() but lets the calling test go on.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo),
                     QFileDevice::FileModificationTime);
  }

  TempDir dir;
  ManualClock clock;
  std::shared_ptr<CountingReader> reader = std::make_shared<CountingReader>(clock);
  std::shared_ptr<FileTextCache> cache = std::make_shared<FileTextCache>();
};

TEST_F(FileContentScanTest, MatchesEveryWordFoldedNewestFirst) {
  dir.write("old.txt", QString::fromUtf8("Le Résumé du PROJECT").toUtf8());
  dir.write("new.txt", "resume of the project, draft");
  dir.write("other.txt", "nothing here");
  dir.write("notes.md", "resume project"); // not a kind the reader reads
  dir.write(".hidden/h.txt", "resume project");
  dir.write("sub/deep.txt", "deep résumé project");
  touch("old.txt", 30);
  touch("sub/deep.txt", 10);
  // The link leads to a matching file, so following links would list link.txt as well.
  QFile::link(dir.file("new.txt"), dir.file("link.txt"));
  // new.txt was just written, deep.txt is 10 minutes old and old.txt 30, which gives the expected
  // order. Every query word must occur, so "project   du" leaves just old.txt.
  struct Case {
    QString query;
    QStringList expected;
  } cases[] = {
      {"resume project", {"new.txt", "deep.txt", "old.txt"}},
      {QString::fromUtf8("RÉSUMÉ"), {"new.txt", "deep.txt", "old.txt"}},
      {"resume draft", {"new.txt"}},
      {"project   du", {"old.txt"}},
      {"absent", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(search(c.query), c.expected) << c.query.toStdString();
  }
  EXPECT_EQ(search("resume", 2).size(), 2);
}

TEST_F(FileContentScanTest, TextsComeFromTheCacheUntilTheFileChanges) {
  dir.write("a.txt", "alpha");
  dir.write("b.txt", "beta");
  EXPECT_EQ(search("alpha"), QStringList{"a.txt"});
  EXPECT_EQ(reader->reads, 2);
  // The first search read b.txt although it did not match, so its text is already cached.
  EXPECT_EQ(search("beta"), QStringList{"b.txt"});
  EXPECT_EQ(reader->reads, 2);
  dir.write("a.txt", "alpha gamma"); // another size: read again
  EXPECT_EQ(search("gamma"), QStringList{"a.txt"});
  EXPECT_EQ(reader->reads, 3);
}

TEST_F(FileContentScanTest, StopsAfterTheScanLimitWithWhatItFound) {
  for (int i = 0; i < 6; ++i) {
    dir.write(QStringLiteral("f%1.txt").arg(i), "match");
    // Ages of 0 to 5 minutes fix the reading order from f0 to f5, so it is known which three files
    // get read.
    touch(QStringLiteral("f%1.txt").arg(i), i);
  }
  reader->readTime = std::chrono::seconds(4);
  // Reads start at 0, 4 and 8 s; at 12 s the scan is over.
  EXPECT_EQ(search("match"), (QStringList{"f0.txt", "f1.txt", "f2.txt"}));
  EXPECT_EQ(reader->reads, 3);
}

TEST(FileTextCache, KeepsTheBudgetDroppingTheLeastRecentlyUsed) {
  const QString text(1000, QLatin1Char('x'));
  // A text of 1000 two-byte characters takes 2000 bytes, leaving 200 per entry for the path and
  // bookkeeping. Three entries fit into 6600 bytes; a fourth would need at least 8000, so one has
  // to go.
  FileTextCache cache(3 * 2200);
  for (const char* path : {"/a", "/b", "/c"})
    cache.insert({path, 1, 1}, text);
  EXPECT_TRUE(cache.find({"/a", 1, 1})); // now the most recent
  cache.insert({"/d", 1, 1}, text);
  EXPECT_FALSE(cache.find({"/b", 1, 1}));
  EXPECT_TRUE(cache.find({"/a", 1, 1}));
  EXPECT_LE(cache.bytes(), 3 * 2200);
  EXPECT_FALSE(cache.find({"/a", 2, 1})); // another version: a miss, and the old one dropped
  EXPECT_FALSE(cache.find({"/a", 1, 1}));
  // 20000 bytes of text exceed the whole budget, so dropping other entries could not make room.
  cache.insert({"/huge", 1, 1}, QString(10000, QLatin1Char('x')));
  EXPECT_FALSE(cache.find({"/huge", 1, 1}));
}

} // namespace
} // namespace olvu
