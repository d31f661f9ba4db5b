/*
 * Checks the backup rules one by one: how archives and payload files are named, which folders of a
 * killed export are cleared, how records are keyed, read and merged, and what a failed commit
 * leaves behind. The reading and merging tests write an actual archive into a temporary folder and
 * open it again, so the zip and manifest code takes part as well. The merge cases all start from
 * the same seeded items and categories, built afresh for each case so that none sees another's
 * changes.
 */
#include "backup/backup_archive_fixture.h"
#include "backup/clipboard_backup_duplicate_keys.h"
#include "backup/clipboard_backup_export_leftovers.h"
#include "backup/clipboard_backup_file_name_policy.h"

#include "foundation/json_date.h"
#include "foundation/uuid_text.h"
#include "foundation/worker_pool.h"
#include "foundation/zip/zip_writer.h"
#include "model/clipboard_content_hashing.h"
#include "model/custom_category_id_list.h"
#include "model/quick_paste_custom_category.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using persistence::FetchDescriptor;
using persistence::key;
namespace IDList = QuickPasteCustomCategoryIDList;

TEST(ClipboardBackupRules, ArchiveNames) {
  using namespace ClipboardBackupFileNamePolicy;
  // A path that already ends in the extension, in any case, is left alone, and a doubled extension
  // loses one. Another extension such as .zip counts as part of the name.
  const QList<QPair<QString, QString>> paths = {
      {"/d/backup", "/d/backup.olvu"},           {"/d/backup.zip", "/d/backup.zip.olvu"},
      {"/d/backup.olvu.olvu", "/d/backup.olvu"}, {"/d/backup.OLVU", "/d/backup.OLVU"},
      {"/d/backup.olvu", "/d/backup.olvu"},
  };
  for (const auto& [in, out] : paths)
    EXPECT_EQ(normalizedArchivePath(in), out) << in.toStdString();
  // 23:30 in UTC is 07:30 the next day in Shanghai, so the date in the name must come from the
  // given time zone and not from the UTC day.
  const QDateTime lateUtc(QDate(2026, 12, 13), QTime(23, 30), Qt::UTC);
  EXPECT_EQ(defaultSavePanelName(lateUtc, QTimeZone::utc()), "Olvu-Backup-2026-12-13");
  EXPECT_EQ(defaultSavePanelName(lateUtc, QTimeZone("Asia/Shanghai")), "Olvu-Backup-2026-12-14");
}

TEST(ClipboardBackupRules, PayloadStemsAreSafeAndUniquePerArchive) {
  // The set carries the used stems from call to call, so the order of the calls matters. "a/b c"
  // and "a b/c" both turn into "a-b-c", which is why the third and fourth calls get the suffixes 2
  // and 3.
  QSet<QString> taken;
  EXPECT_EQ(clipboardBackupFileStem("a/b c", taken), "a-b-c");
  EXPECT_EQ(clipboardBackupFileStem("文字-é_x", taken), "文字-é_x");
  EXPECT_EQ(clipboardBackupFileStem("a/b c", taken), "a-b-c-2");
  EXPECT_EQ(clipboardBackupFileStem("a b/c", taken), "a-b-c-3");
  EXPECT_TRUE(
      QRegularExpression("^[0-9A-F-]{36}$").match(clipboardBackupFileStem("", taken)).hasMatch());
}

// A killed export's hidden staging folder (the writer's own, with a partial archive under
// the name the zip library writes it through, or already renamed, or empty) goes at the next
// start; folders of other names or holding anything else stay.
TEST(ClipboardBackupRules, AKilledExportsStagingFolderIsRemovedAndNothingElse) {
  for (const char* partial : {"archive.zip.Xq3b9Z", "archive.zip", ""}) {
    SCOPED_TRACE(partial);
    test::TempDir dir;
    const QString target = dir.file("history.olvu");
    // The real writer makes the staging folder, so the test follows the writer's own naming. It is
    // left unfinished, which is the state a killed export leaves on disk.
    auto writer = ZipWriter::create(target, ZipWriter::Existing::Replace);
    ASSERT_TRUE(writer);
    // The listing has to be taken before the look-alike folders are written, while the writer's
    // folder is the only one there.
    const QStringList staged =
        QDir(dir.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    ASSERT_EQ(staged.size(), 1);
    if (*partial) dir.write(staged.front() + "/" + partial, "PK partial");
    // Each folder from here on misses one condition: a foreign file alone, a foreign file beside
    // the archive, a file name that merely resembles a staged one, another target's name, and no
    // leading dot.
    dir.write(".history.olvu.keepme/notes.txt", "mine");
    dir.write(".history.olvu.abcdef/archive.zip", "PK partial");
    dir.write(".history.olvu.abcdef/other.txt", "mine");
    dir.write(".history.olvu.ghijkl/archive.zip.notes", "mine");
    dir.write(".other.olvu.abcdef/archive.zip", "PK partial");
    dir.write("history.olvu.abcdef/archive.zip", "PK partial");
    const ClipboardBackupExportLeftovers result = removeClipboardBackupExportLeftovers(target);
    EXPECT_EQ(result.removed, 1);
    EXPECT_EQ(result.remaining, 0);
    EXPECT_FALSE(QFileInfo::exists(dir.file(staged.front())));
    for (const char* kept : {".history.olvu.keepme/notes.txt", ".history.olvu.abcdef/other.txt",
                             ".history.olvu.ghijkl/archive.zip.notes",
                             ".other.olvu.abcdef/archive.zip", "history.olvu.abcdef/archive.zip"})
      EXPECT_TRUE(QFileInfo::exists(dir.file(kept))) << kept;
    // The writer is kept until after the checks, so that the folder's removal can only be the work
    // of the cleanup and not of the writer's own end.
    writer->reset();
  }
}

TEST(ClipboardBackupRules, StagedArchiveNames) {
  // A staged name is "archive.zip" alone or followed by a dot and exactly six letters or digits.
  // "a1B2c3" fits, "abc" is too short, "a1B2c3d" too long, and "a/b2c3" has the right length but a
  // character that is not allowed. "notes" has five letters, so an ordinary file of that name is
  // not mistaken for a partial archive.
  const struct {
    const char* name;
    bool staged;
  } cases[] = {
      {"archive.zip", true},         {"archive.zip.a1B2c3", true},  {"archive.zip.XXXXXX", true},
      {"archive.zip.", false},       {"archive.zip.abc", false},    {"archive.zip.a1B2c3d", false},
      {"archive.zip.a/b2c3", false}, {"archive.zip.a b2c3", false}, {"archive.zi", false},
      {"notes.txt", false},          {"archive.zip.notes", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isClipboardBackupStagedArchiveName(QString::fromUtf8(c.name)), c.staged) << c.name;
}

TEST(ClipboardBackupRules, DuplicateKeys) {
  auto record = [](const QString& type, const QString& text, const QByteArray& content,
                   const QString& hash) {
    ClipboardBackupRecord r = test::backupRecord(0, type, text);
    r.content = content;
    r.contentHash = hash;
    return r;
  };
  // The last fallback hashes the text as it stands, with its blanks and capitals, unlike the
  // folded hash used for text and links.
  const QString md5ofText = ClipboardContentHashing::bytesHash(" Raw Text ");
  struct Case {
    const char* label;
    ClipboardBackupRecord record;
    QString key;
  };
  // The cases walk down the order of key sources. The blank hash " " counts as missing because
  // trimming happens before the test for empty, and a "sticker" follows the same path as an image.
  const QList<Case> cases = {
      {"text: folded text hash, stored hash ignored", record("text", " ＡBc ", "x", "stale"),
       ClipboardContentHashing::stableTextHash("abc")},
      {"link: the same text hash", record("link", "abc", {}, ""),
       ClipboardContentHashing::stableTextHash("abc")},
      {"image: trimmed stored hash", record("image", "", "bytes", "  h1 \n"), "h1"},
      {"image: content when no hash", record("image", "", "bytes", " "),
       ClipboardContentHashing::bytesHash("bytes")},
      {"image: raw text when nothing else", record("image", " Raw Text ", {}, ""), md5ofText},
      {"unknown type: the non-text rule", record("sticker", "abc", {}, "h2"), "h2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(clipboardBackupDuplicateKey(c.record), c.key) << c.label;
}

// Hashed in chunks on a pool, each key must still land at its own record's place, whatever
// the chunk size against the record count, including the records keyed by their content.
TEST(ClipboardBackupRules, KeysHashedOnThePoolMatchEachRecordsOwn) {
  test::TempDir dir;
  std::vector<ClipboardBackupRecord> records;
  // Records 0, 3 and 6 are images and the rest text. Record 3 has no stored hash, so its key can
  // be found only by loading its content from the archive.
  for (int i = 0; i < 7; ++i) {
    const QString text = QStringLiteral("Record %1").arg(i);
    ClipboardBackupRecord r = test::backupRecord(i, i % 3 == 0 ? "image" : "text", text);
    if (i % 3 == 0) {
      r.contentHash = i == 3 ? QString() : QStringLiteral("stored-%1").arg(i);
      r.content = QByteArray("bytes of ") + QByteArray::number(i);
    }
    records.push_back(r);
  }
  auto archive = ClipboardBackupArchiveReader::open(test::writeBackup(dir, "k", records));
  ASSERT_TRUE(archive);
  std::vector<QString> expected;
  for (size_t i = 0; i < records.size(); ++i)
    expected.push_back(clipboardBackupDuplicateKey(*(*archive)->record(i)));
  // Guards the comparison below: if the content were not loaded, both ways of computing keys could
  // agree on the same wrong value.
  ASSERT_EQ(expected[3], ClipboardContentHashing::bytesHash("bytes of 3"));
  WorkerPool pool({QStringLiteral("test.keys"), 3, std::nullopt});
  // With seven records, a chunk of 1 gives seven pieces, 3 leaves a last piece holding one record,
  // 7 fits exactly and 100 is larger than the whole list.
  for (const size_t chunk : {size_t{1}, size_t{3}, size_t{7}, size_t{100}}) {
    auto keys = clipboardBackupDuplicateKeys(**archive, pool, chunk);
    ASSERT_TRUE(keys);
    EXPECT_EQ(*keys, expected) << "chunk " << chunk;
  }
}

TEST(ClipboardBackupRules, ManifestVariantsReadAsWritten) {
  test::TempDir dir;
  // The content path has a leading "./" and a doubled slash, yet must find the entry
  // payloads/c.bin. The pin keys are absent and must read as unpinned with the distant past as
  // date, and the unknown key with nested values has to be skipped.
  const QByteArray item = R"({"sourceID": "S", "contentTypeRaw": "text", "plainText": "p",
      "timestamp": 1700000000123.0, "isFavorite": true, "isFormatted": false, "contentHash": "",
      "fileTextExtractionStatusRaw": "ready", "ocrStatusRaw": "odd", "unknownKey": [1, {"a": 2}],
      "richTextPayloadPath": "", "contentPayloadPath": "./payloads//c.bin"})";
  const QByteArray manifest = R"({"schemaVersion": 1, "archiveKind": "clipboard-history",
      "exportedAt": 0, "itemCount": 99, "items": [)" +
                              item + "]}";
  const QByteArray withCategory =
      R"({"schemaVersion": 2, "archiveKind": "clipboard-history", "exportedAt": 0,
      "itemCount": 0, "items": [], "categories": [{"id": "0a0a0a0a-0000-0000-0000-000000000001",
      "name": "  Work projects list  ", "sortIndex": 4, "createdAt": 5, "updatedAt": 6}]})";
  // Three entries are called manifest.json. The one at the top is nearest the root and must win,
  // which shows in its one item and its lack of categories.
  const QString archive = test::writeZip(dir, "v.olvu",
                                         {{"manifest.json", manifest},
                                          {"payloads/c.bin", "content"},
                                          {"deeper/manifest.json", withCategory},
                                          {".hidden/manifest.json", withCategory}});
  // The records wait on disk, or in memory where no file can be made: the same either way.
  ClipboardBackupArchiveLimits inMemory;
  // The folder does not exist, so no spill file can be made in it and the records stay packed in
  // memory. A non-empty `packed` is how the test tells the two ways of keeping them apart.
  inMemory.spillFolder = dir.file("no/such/folder");
  auto kept = ClipboardBackupArchiveReader::open(archive, inMemory);
  ASSERT_TRUE(kept);
  ASSERT_EQ((*kept)->items().size(), 1u);
  EXPECT_FALSE((*kept)->items()[0].packed.isEmpty());
  auto reader = ClipboardBackupArchiveReader::open(archive);
  ASSERT_TRUE(reader) << reader.error().localizedDescription().toStdString();
  ASSERT_EQ((*reader)->items().size(), 1u) << "the shallowest manifest; itemCount ignored";
  EXPECT_TRUE((*reader)->items()[0].packed.isEmpty()) << "spilled to disk";
  EXPECT_EQ((*kept)->record(0)->plainText, (*reader)->record(0)->plainText);
  EXPECT_EQ((*kept)->fields(0).ocrStatusRaw, "odd");
  EXPECT_TRUE((*reader)->categories().empty()) << "no categories key: none";
  auto record = (*reader)->record(0);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->content, "content");
  EXPECT_FALSE(record->richTextData) << "an empty path is no rich text";
  EXPECT_FALSE(record->isPinned);
  EXPECT_EQ(record->pinnedAt, JsonDate::distantPast());
  EXPECT_EQ(record->timestamp.toMSecsSinceEpoch(), 1700000000123);
  EXPECT_EQ(record->ocrStatusRaw, "odd") << "raw texts pass unchecked";

  // A manifest one folder down is accepted when there is none above it. The category name is
  // trimmed first and then cut to ten characters, giving "Work proje".
  const QString categories = test::writeZip(dir, "c.olvu", {{"top/manifest.json", withCategory}});
  auto second = ClipboardBackupArchiveReader::open(categories);
  ASSERT_TRUE(second);
  ASSERT_EQ((*second)->categories().size(), 1u);
  EXPECT_EQ((*second)->categories()[0].name, "Work proje");
}

// One archive to merge into the seeded store, with the counts it must give. In each case
// `imported` and `skipped` add up to the number of records, which the loop also compares with the
// total.
struct MergeCase {
  const char* label;
  std::vector<ClipboardBackupRecord> records;
  std::vector<ClipboardBackupCategoryRecord> categories;
  qint64 imported;
  qint64 skipped;
  std::function<void(test::ClipboardStoreFixture&)> check;
};

// Minutes count from the base time. The seeded pins lie 600 seconds after it, at minute 10, so a
// value above 10 is a later pin and one below it an earlier pin.
ClipboardBackupRecord pinned(ClipboardBackupRecord r, int minutes) {
  r.isPinned = true;
  r.pinnedAt = test::baseTime().addSecs(60LL * minutes);
  return r;
}
ClipboardBackupRecord inCategories(ClipboardBackupRecord r, QList<QUuid> ids) {
  r.customCategoryIDsRaw = IDList::rawValue(ids);
  return r;
}

// Compares the exact text without folding, so it also tells which spelling of a duplicate was
// stored. Deleted items are searched too, and the first match is returned as a copy.
std::optional<ClipboardItem> byText(test::ClipboardStoreFixture& store, const QString& text) {
  for (ClipboardItem& item : store.all())
    if (item.plainText == text) return item;
  return std::nullopt;
}

TEST(ClipboardBackupRules, MergeFoldsDuplicatesAndMatchesCategories) {
  const QUuid work = test::itemId(5001);
  const QUuid other = test::itemId(5002);
  const QUuid storeWork = test::itemId(7001);
  const QUuid tombstone = test::itemId(7002);
  // Both spellings are given as UTF-8 bytes, which keeps them distinct whatever an editor does to
  // the source: one has é as a single code point, the other an e followed by a combining accent.
  const QString composed = QString::fromUtf8("Caf\xc3\xa9");
  const QString decomposed = QString::fromUtf8("Cafe\xcc\x81");
  const QList<MergeCase> cases = {
      {"case, width, blanks and composition fold to the earliest",
       {test::backupRecord(3, "text", " HELLO "), test::backupRecord(1, "text", "hello"),
        test::backupRecord(2, "text", "ｈｅｌｌｏ"), test::backupRecord(4, "text", composed),
        pinned(test::backupRecord(5, "text", decomposed), 9)},
       {},
       2,
       3,
       [&](test::ClipboardStoreFixture& s) {
         // In time order "hello" at minute 1 is stored and the two variants at 2 and 3 fold into
         // it, although " HELLO " comes first in the archive. The café of minute 4 is stored and
         // the one of minute 5 is skipped but hands over its pin.
         EXPECT_TRUE(byText(s, "hello"));
         const auto cafe = byText(s, composed);
         ASSERT_TRUE(cafe);
         EXPECT_TRUE(cafe->isPinned) << "a skipped record brings its pin";
       }},
      {"text and link with the same text are one",
       {test::backupRecord(1, "link", "https://a.example"),
        test::backupRecord(2, "text", "https://a.example")},
       {},
       1,
       1,
       [](test::ClipboardStoreFixture& s) {
         // The link is the earlier of the two, so its type stays and the later text record changes
         // nothing.
         EXPECT_EQ(byText(s, "https://a.example")->contentTypeRaw, "link");
       }},
      {"an unknown type is stored as text",
       {test::backupRecord(1, "sticker", "odd")},
       {},
       1,
       0,
       [](test::ClipboardStoreFixture& s) { EXPECT_EQ(byText(s, "odd")->contentTypeRaw, "text"); }},
      {"categories: live name match, tombstoned id taken, a name matched twice, empty names",
       {inCategories(test::backupRecord(1, "text", "categorised"),
                     {work, other, test::itemId(5003)})},
       {{work, "  WORK  ", 0, test::baseTime(), test::baseTime()},
        {tombstone, "Other", 1, test::baseTime(), test::baseTime()},
        {other, "other", 2, test::baseTime(), test::baseTime()},
        {test::itemId(5003), "   ", 3, test::baseTime(), test::baseTime()}},
       1,
       0,
       [&](test::ClipboardStoreFixture& s) {
         // "WORK" maps to the store's "work". "Other" finds no live match and its id belongs to
         // the tombstone, so it is created under a new id, and "other" then matches that new
         // category. The blank name maps to nothing, which leaves the record with two categories
         // out of its three ids.
         auto categories = s.context->fetch(FetchDescriptor<QuickPasteCustomCategory>());
         ASSERT_EQ(categories->size(), 3u) << "store Work, the tombstone, one new Other";
         QUuid created;
         // The tombstone is called "Other" as well, so the name alone would not single out the new
         // category.
         for (const auto& row : *categories)
           if (row.object.name == "Other" && !row.object.syncDeletedAt) created = row.object.id;
         EXPECT_NE(created, tombstone) << "a taken id is not reused";
         EXPECT_EQ(IDList::ids(byText(s, "categorised")->customCategoryIDsRaw),
                   IDList::normalized({storeWork, created}));
       }},
      {"a record matching a deleted item is inserted; favourites never carried over",
       {[] {
          auto r = test::backupRecord(1, "text", "deleted before");
          r.isFavorite = true;
          return r;
        }(),
        test::backupRecord(2, "text", "stored plain")},
       {},
       1,
       1,
       [](test::ClipboardStoreFixture& s) {
         // The deleted item is neither revived nor replaced. It stays in the store beside the
         // newly inserted one with the same text.
         EXPECT_EQ(s.all().size(), 5u) << "four stored, one new";
         EXPECT_FALSE(byText(s, "stored plain")->isFavorite);
       }},
      {"pins: later moves, earlier stays, none never unpins",
       {pinned(test::backupRecord(1, "text", "pinned early"), 50),
        pinned(test::backupRecord(2, "text", "pinned late"), 1),
        test::backupRecord(3, "text", "stored plain")},
       {},
       0,
       3,
       [](test::ClipboardStoreFixture& s) {
         // The stored pins are at minute 10: an incoming 50 is later and moves the first, while an
         // incoming 1 is earlier and leaves the second.
         EXPECT_EQ(byText(s, "pinned early")->pinnedAt, test::baseTime().addSecs(60 * 50));
         EXPECT_EQ(byText(s, "pinned late")->pinnedAt, test::baseTime().addSecs(60 * 10));
       }},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.label);
    test::ClipboardStoreFixture store;
    store.context->insert(
        QuickPasteCustomCategory(storeWork, "work", 0, test::baseTime(), test::baseTime()));
    // Shares its id and name with a category of the archive, so the categories case meets a taken
    // id that no live category holds.
    QuickPasteCustomCategory gone(tombstone, "Other", 1, test::baseTime(), test::baseTime());
    gone.syncDeletedAt = test::baseTime();
    store.context->insert(gone);
    for (const char* text : {"stored plain", "pinned early", "pinned late", "deleted before"}) {
      ClipboardItemValues values;
      values.plainText = text;
      // Records are matched through this hash, so it must be the same text hash that the import
      // computes, or none of the seeded items would be found.
      values.contentHash = ClipboardContentHashing::stableTextHash(text);
      values.isFavorite = false;
      if (QByteArray(text).startsWith("pinned")) values.pinnedAt = test::baseTime().addSecs(600);
      // Whether an item is pinned follows from the date being set, which keeps the two fields in
      // agreement.
      values.isPinned = values.pinnedAt.has_value();
      if (QByteArray(text) == "deleted before") values.syncDeletedAt = test::baseTime();
      store.add(values);
    }
    test::TempDir dir;
    auto merged =
        test::importBackup(store, test::writeBackup(dir, "m.zip", c.records, c.categories));
    ASSERT_TRUE(merged) << merged.error().localizedDescription().toStdString();
    EXPECT_EQ(merged->summary.importedCount, c.imported);
    EXPECT_EQ(merged->summary.skippedCount, c.skipped);
    EXPECT_EQ(merged->summary.totalCount, qint64(c.records.size()));
    c.check(store);
  }
}

TEST(ClipboardBackupRules, AnEmptyArchiveSavesNothing) {
  test::ClipboardStoreFixture store;
  test::TempDir dir;
  auto merged = test::importBackup(store, test::writeBackup(dir, "e.olvu", {}));
  ASSERT_TRUE(merged);
  // `saved` separates a merge that had nothing to write from one that committed, which the counts
  // of zero cannot do.
  EXPECT_FALSE(merged->saved);
  EXPECT_EQ(merged->summary.totalCount, 0);
}

TEST(ClipboardBackupRules, AFullDiskAtCommitLeavesTheStoreAndLaterWritesWork) {
  test::ClipboardStoreFixture store;
  ClipboardItemValues seed;
  seed.plainText = "before";
  store.add(seed);
  test::TempDir dir;
  std::vector<ClipboardBackupRecord> records;
  // Forty contents of 64 KiB come to 2.5 MiB, far beyond the few pages allowed below. The hashes
  // are distinct numbers, so no record folds into another and all of them have to be written.
  for (int n = 0; n < 40; ++n) {
    auto r = test::backupRecord(n, "image", QString());
    r.content = QByteArray(64 * 1024, char(n));
    r.contentHash = QString::number(n);
    records.push_back(r);
  }
  const QString archive = test::writeBackup(dir, "big.olvu", records);
  // Has to be taken before the merge starts, as it is the state that the failed commit is compared
  // with.
  const QByteArray before = test::storeBytes(store);

  auto reader = ClipboardBackupArchiveReader::open(archive);
  ASSERT_TRUE(reader);
  // SQLite applies max_page_count per connection and does not save it in the file. The cap is
  // therefore set through the same context that the merge is given, not through the store's.
  auto context = store.container->makeContext();
  ASSERT_TRUE(context);
  auto pages = (*context)->queryRows("PRAGMA page_count");
  ASSERT_TRUE(pages);
  // Four pages above the present size are at most 256 KiB even with SQLite's largest page of 64
  // KiB, so the merge runs out of room while writing.
  ASSERT_TRUE((*context)->queryRows(
      QStringLiteral("PRAGMA max_page_count = %1").arg(pages->front().value(0).toLongLong() + 4)));
  auto merged = mergeClipboardBackup(**context, **reader);
  ASSERT_FALSE(merged);
  EXPECT_EQ(merged.error().kind, ClipboardBackupOperationError::Kind::PersistenceFailed);
  EXPECT_TRUE(merged.error().localizedDescription().contains("full"))
      << merged.error().localizedDescription().toStdString();
  // Comparing the bytes shows that the failure left no part of the merge behind, neither rows nor
  // categories.
  EXPECT_EQ(test::storeBytes(store), before);

  // A second write after the failure shows that the store is not left locked or stuck in an open
  // transaction. The two items are the seed and this one.
  ClipboardItemValues later;
  later.plainText = "after";
  store.add(later);
  EXPECT_EQ(store.all().size(), 2u);
}

} // namespace
} // namespace olvu
