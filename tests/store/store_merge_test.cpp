/*
 * Checks how one clipboard store is folded into another, from the fields of a single item up to
 * whole store files. The field tests call the merge functions on items in memory. The store tests
 * write a source and a target file, merge and save through contexts of their own, then reopen the
 * target and check what reached the disk. Those merges run with at(1000) as their time, later than
 * any time in the rows, so a date set by the merge stands out.
 */
#include "store/store_merge.h"

#include "model/custom_category_id_list.h"
#include "store/store_bootstrap.h"
#include "store/store_fixture.h"
#include "store/store_locations.h"
#include "store/store_schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace olvu::test {
namespace {

// --- Field rules of one item merged into another ------------------------------------------

TEST(StoreMergeTest, ItemFieldRules) {
  // Only catA is a key of the id map passed to the merge below, where it becomes catMapped. catB
  // has no entry and is expected to come through unchanged.
  const QUuid catA = uuid(101), catB = uuid(102), catMapped = uuid(103);
  struct Case {
    const char* name;
    // Both items start with the same id and with timestamp at(0), so a case that sets no timestamp
    // tests a tie, which the source wins.
    std::function<void(ClipboardItem& source, ClipboardItem& target)> setUp;
    std::function<void(const ClipboardItem& merged)> check;
  };
  const Case cases[] = {
      {"newer source overwrites content, hash and gaps alike",
       [](ClipboardItem& s, ClipboardItem& t) {
         // The source is five minutes newer, so even its missing file path counts and clears the
         // target's "/t".
         s.timestamp = at(5);
         s.filePath.reset();
         t.filePath = "/t";
         // An unknown raw type is not carried over as it stands; the merged item is expected to
         // hold "text".
         s.contentTypeRaw = "bogus";
       },
       [](const ClipboardItem& m) {
         EXPECT_EQ(m.content, "source content");
         EXPECT_EQ(m.contentHash, "hs");
         EXPECT_FALSE(m.filePath);
         EXPECT_EQ(m.contentTypeRaw, "text");
         EXPECT_EQ(m.timestamp, at(5));
       }},
      {"equal timestamps: the source wins", [](ClipboardItem&, ClipboardItem&) {},
       [](const ClipboardItem& m) { EXPECT_EQ(m.content, "source content"); }},
      {"newer target keeps its content and its own hash, fills gaps",
       [](ClipboardItem& s, ClipboardItem& t) {
         // With the target at 9 and the source at 0, content and hash stay together as the
         // target's pair. The source only fills what the target lacks: its "/s" is taken, while
         // appName, set on both sides, stays "Target".
         t.timestamp = at(9);
         s.filePath = "/s";
         t.appName = "Target";
         s.appName = "Source";
       },
       [](const ClipboardItem& m) {
         EXPECT_EQ(m.content, "target content!");
         EXPECT_EQ(m.contentHash, "ht");
         EXPECT_EQ(m.contentByteCount, 15);
         EXPECT_EQ(m.filePath, "/s");
         EXPECT_EQ(m.appName, "Target");
         EXPECT_EQ(m.timestamp, at(9));
       }},
      {"byte count follows the merged content, not the stored count",
       [](ClipboardItem& s, ClipboardItem&) { s.contentByteCount.reset(); },
       [](const ClipboardItem& m) { EXPECT_EQ(m.contentByteCount, 14); }},
      {"favourite and categories are united, mapped through the id map",
       [&](ClipboardItem& s, ClipboardItem& t) {
         t.isFavorite = true;
         // The source's catA turns into catMapped and its catB is already in the target, so the
         // union holds two ids, not three.
         s.customCategoryIDsRaw = QuickPasteCustomCategoryIDList::rawValue({catB, catA});
         t.customCategoryIDsRaw = QuickPasteCustomCategoryIDList::rawValue({catB});
       },
       [&](const ClipboardItem& m) {
         EXPECT_TRUE(m.isFavorite);
         EXPECT_EQ(QuickPasteCustomCategoryIDList::ids(m.customCategoryIDsRaw),
                   QuickPasteCustomCategoryIDList::normalized({catB, catMapped}));
       }},
      {"a later source pin moves the pin time",
       [](ClipboardItem& s, ClipboardItem& t) {
         // When both sides are pinned the later pin time is kept: here 120 beats 60, and in the
         // next case 0 loses to 60.
         t.isPinned = s.isPinned = true;
         t.pinnedAt = at(60);
         s.pinnedAt = at(120);
       },
       [](const ClipboardItem& m) { EXPECT_EQ(m.pinnedAt, at(120)); }},
      {"an earlier source pin keeps the target's",
       [](ClipboardItem& s, ClipboardItem& t) {
         t.isPinned = s.isPinned = true;
         t.pinnedAt = at(60);
         s.pinnedAt = at(0);
       },
       [](const ClipboardItem& m) { EXPECT_EQ(m.pinnedAt, at(60)); }},
      {"an unpinned source never unpins",
       [](ClipboardItem&, ClipboardItem& t) {
         // The timestamps are equal, so the source wins the content, yet its missing pin must not
         // clear the target's. Pins are united apart from the content rule.
         t.isPinned = true;
         t.pinnedAt = at(60);
       },
       [](const ClipboardItem& m) { EXPECT_TRUE(m.isPinned); }},
      {"a pinned source pins at its time",
       [](ClipboardItem& s, ClipboardItem&) {
         s.isPinned = true;
         s.pinnedAt = at(30);
       },
       [](const ClipboardItem& m) {
         EXPECT_TRUE(m.isPinned);
         EXPECT_EQ(m.pinnedAt, at(30));
       }},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh pair, so no setup leaks into the next one. The texts differ in
    // length, which lets the byte counts tell which content won.
    ClipboardItem source = item(1, "hs", 0, "source content");
    ClipboardItem target = item(1, "ht", 0, "target content!");
    c.setUp(source, target);
    StoreMerge::mergeClipboardItem(source, target, {{catA, catMapped}});
    SCOPED_TRACE(c.name);
    c.check(target);
  }
}

TEST(StoreMergeTest, CloneKeepsIdentityAndCountsItsContent) {
  ClipboardItem source = item(7, "h", 3, "abc");
  // A wrong count on purpose: the copy must measure "abc" and hold 3, not repeat 999.
  source.contentByteCount = 999;
  // This raw text is expected to come out as no value, whereas one set through setOcrSourceType
  // survives the copy in the next test.
  source.ocrSourceTypeRaw = "PDF";
  // A bare id without braces, written directly and not through the list type, must still be read
  // and mapped from 101 to 102.
  source.customCategoryIDsRaw = uuid(101).toString(QUuid::WithoutBraces).toUpper();
  const ClipboardItem copy = StoreMerge::clonedClipboardItem(source, {{uuid(101), uuid(102)}});
  EXPECT_EQ(copy.id, source.id);
  EXPECT_EQ(copy.contentByteCount, 3);
  EXPECT_FALSE(copy.ocrSourceTypeRaw);
  EXPECT_EQ(QuickPasteCustomCategoryIDList::ids(copy.customCategoryIDsRaw),
            QList<QUuid>{uuid(102)});
  // An item that was never pinned carries distantPast here, not an empty date.
  EXPECT_EQ(copy.pinnedAt, JsonDate::distantPast());
}

// A field the item table gains reaches the copy without anyone listing it; the byte count
// is recounted and the categories mapped (both checked above).
TEST(StoreMergeTest, CloneCarriesEveryOtherFieldOfTheSource) {
  ClipboardItem source = item(7, "h", 3, "abc");
  int n = 0;
  // Each text and binary value is made from its field's name, so a copy that swapped two such
  // fields would fail as surely as one that dropped a field.
  for (const auto& attribute : ClipboardItem::schema().attributes) {
    const QString name = QLatin1StringView(attribute.description.name);
    ++n;
    switch (attribute.description.type) {
    case persistence::AttributeType::String:
      attribute.write(source, QString("text " + name));
      break;
    case persistence::AttributeType::Boolean:
      attribute.write(source, true);
      break;
    case persistence::AttributeType::Date:
      // n is the field's position in the schema, which gives every date field a time of its own.
      attribute.write(source, at(100 + n));
      break;
    case persistence::AttributeType::Binary:
      attribute.write(source, name.toUtf8());
      break;
    default:
      break; // the id and the byte count
    }
  }
  // The loop has also put "text ..." into the raw fields behind these enums, and unknown raw
  // values do not survive a clone. Valid ones must therefore be set after the loop and before the
  // copy.
  source.setContentType(ClipboardContentType::File);
  source.setFileTextExtractionStatus(FileTextExtractionStatus::Ready);
  source.setOcrStatus(OCRExtractionStatus::Failed);
  source.setOcrSourceType(OCRSourceType::Pdf);
  const ClipboardItem copy = StoreMerge::clonedClipboardItem(source, {});
  for (const auto& attribute : ClipboardItem::schema().attributes) {
    const QString name = QLatin1StringView(attribute.description.name);
    if (name == "contentByteCount" || name == "customCategoryIDsRaw") continue;
    EXPECT_EQ(attribute.read(copy), attribute.read(source)) << name.toStdString();
  }
}

// --- Whole-store merges -------------------------------------------------------------------

class StoreMergeStoresTest : public ::testing::Test {
protected:
  QString sourcePath() { return t.dir.file("source.store"); }
  QString targetPath() { return t.dir.file("target.store"); }

  // Merges the source store into the target store and saves, as the bootstrap does.
  Expected<void> merge(bool replaceTarget) {
    // Both containers are local to this call and are released when it returns, so later checks
    // read the saved file and not the state of the merging context.
    auto source = StoreSchema::makeDataContainer(sourcePath());
    auto target = StoreSchema::makeDataContainer(targetPath());
    if (!source || !target) return std::unexpected(Error{"test", 1, "open"});
    auto from = (*source)->makeContext();
    auto to = (*target)->makeContext();
    // A failed merge returns before save(), so nothing it staged in the target context is written.
    // The failed-fetch test below depends on this order.
    if (auto merged = StoreMerge::mergeData(**from, **to, replaceTarget, at(1000)); !merged) {
      return merged;
    }
    return (*to)->save();
  }

  // Reads every row of the type, tombstones included; use liveTargetItems() to leave deleted items
  // out.
  template <class T> std::vector<T> target() {
    auto container = StoreSchema::makeDataContainer(targetPath());
    auto context = (*container)->makeContext();
    return readAll<T>(**context);
  }

  std::vector<ClipboardItem> liveTargetItems() {
    std::vector<ClipboardItem> live;
    for (auto& i : target<ClipboardItem>()) {
      if (!i.syncDeletedAt) live.push_back(i);
    }
    // The fetch asks for no order, so sorting by id is what lets the tests refer to items[0],
    // items[1] and so on.
    std::sort(live.begin(), live.end(), [](auto& a, auto& b) { return a.id < b.id; });
    return live;
  }

  StoreTestEnvironment t;
};

TEST_F(StoreMergeStoresTest, MatchesByIdThenHashAndCopiesTheRest) {
  writeStore(targetPath(), {item(1, "h1", 10, "old"), item(2, "h2", 0)});
  // Item 1 matches by id although its hash differs. Item 3 has an unknown id, but its hash h2
  // leads to target item 2. Item 4 matches nothing and is copied; item 5 then shares h4 with that
  // fresh copy and merges into it. Two target rows and one copy make three.
  writeStore(sourcePath(), {item(1, "h1x", 20, "new"), item(3, "h2", 5, "by hash"),
                            item(4, "h4", 1), item(5, "h4", 2, "second with h4")});
  ASSERT_TRUE(merge(false));
  const auto items = liveTargetItems();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].content, "new");
  EXPECT_EQ(items[1].id, uuid(2)); // keeps its id, takes the newer content
  EXPECT_EQ(items[1].content, "by hash");
  EXPECT_EQ(items[2].id, uuid(4)); // the older copy receives the newer same-hash item
  EXPECT_EQ(items[2].content, "second with h4");
  EXPECT_EQ(items[2].timestamp, at(2));
}

TEST_F(StoreMergeStoresTest, EmptyContentHashMatchesByIdOnly) {
  // If two empty hashes counted as equal, all three items would collapse into one. Three distinct
  // ids must give three rows.
  writeStore(targetPath(), {item(1, "", 0, "target")});
  writeStore(sourcePath(), {item(2, "", 5, "source"), item(3, "", 6, "another")});
  ASSERT_TRUE(merge(false));
  const auto items = liveTargetItems();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].content, "target");
}

TEST_F(StoreMergeStoresTest, DuplicateLiveIdsInTheTargetBecomeOneAndATombstone) {
  ClipboardItem first = item(1, "a", 0, "first");
  first.isFavorite = true;
  ClipboardItem second = item(1, "b", 5, "second");
  second.syncLastSyncedAt = at(3);
  // The source is empty, so whatever changes here is the merge tidying the target itself. "second"
  // is newer (5 against 0) and gives the content, while the favourite flag comes from "first".
  writeStore(targetPath(), {first, second});
  writeStore(sourcePath(), {});
  ASSERT_TRUE(merge(false));
  const auto all = target<ClipboardItem>();
  ASSERT_EQ(all.size(), 2u);
  const auto live = liveTargetItems();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live[0].content, "second");
  EXPECT_TRUE(live[0].isFavorite);
  // Which of the two rows survives is left open, so the tombstone is found by its deletion date.
  // It must carry the merge time in both dates and no last-synced time, although one of the rows
  // had one.
  const ClipboardItem& tombstone = all[0].syncDeletedAt ? all[0] : all[1];
  EXPECT_EQ(tombstone.syncDeletedAt, at(1000));
  EXPECT_EQ(tombstone.syncLastModifiedAt, at(1000));
  EXPECT_FALSE(tombstone.syncLastSyncedAt);
}

TEST_F(StoreMergeStoresTest, TombstonesAreNeitherMatchedNorCopied) {
  ClipboardItem deletedInSource = item(1, "h1", 0);
  deletedInSource.syncDeletedAt = at(1);
  // Ids 2 and 3 are both deleted in the target and both changed at 10 in the source. The deletion
  // of 2 at 1 is older than the change, so the item returns as a new row; the deletion of 3 at 50
  // is newer and holds. Three target rows plus one copy make four.
  ClipboardItem deletedEarlier = item(2, "h2", 0);
  deletedEarlier.syncDeletedAt = at(1);
  ClipboardItem deletedLater = item(3, "h3", 0);
  deletedLater.syncDeletedAt = at(50);
  writeStore(targetPath(), {item(1, "h1", 0, "live"), deletedEarlier, deletedLater});
  ClipboardItem changedAfterDeletion = item(2, "h2", 10);
  // The hash differs from the tombstone's h3, so only the id can link this item to its deletion.
  ClipboardItem changedBeforeDeletion = item(3, "h3x", 10);
  writeStore(sourcePath(), {deletedInSource, changedAfterDeletion, changedBeforeDeletion});
  ASSERT_TRUE(merge(false));
  const auto live = liveTargetItems();
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[0].content, "live"); // a source tombstone never deletes
  EXPECT_EQ(live[1].id, uuid(2));     // changed after its deletion: copied back beside it
  EXPECT_EQ(target<ClipboardItem>().size(), 4u); // the deletion of id 3 stands
}

TEST_F(StoreMergeStoresTest, ReplaceTargetKeepsNothingOfTheTarget) {
  ClipboardItem tombstone = item(9, "h9", 0);
  tombstone.syncDeletedAt = at(0);
  writeStore(targetPath(), {item(1, "h1", 0), tombstone}, {}, {BlacklistApp("org.t", "T", at(0))});
  // The source's own duplicates are folded on the way in: of the two org.s entries only the later
  // name, "S2", arrives.
  writeStore(sourcePath(), {item(2, "h2", 0)}, {},
             {BlacklistApp("org.s", "S", at(0)), BlacklistApp("org.s", "S2", at(1))});
  ASSERT_TRUE(merge(true));
  const auto items = target<ClipboardItem>();
  // target() also returns tombstones, so a count of one proves that the deleted item 9 is gone as
  // well.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].id, uuid(2));
  const auto blacklist = target<BlacklistApp>();
  ASSERT_EQ(blacklist.size(), 1u);
  EXPECT_EQ(blacklist[0].appName, "S2");
}

TEST_F(StoreMergeStoresTest, BlacklistFoldsDuplicatesAndTakesTheSourceName) {
  // org.a is folded to its newer entry although the source does not mention it. org.b takes the
  // source's name but keeps the later date, 9 over 1. ORG.B stays a separate entry because case
  // counts in bundle ids.
  writeStore(targetPath(), {}, {},
             {BlacklistApp("org.a", "Old", at(0)), BlacklistApp("org.a", "Newer", at(5)),
              BlacklistApp("org.b", "B", at(9))});
  writeStore(
      sourcePath(), {}, {},
      {BlacklistApp("org.b", "B source", at(1)), BlacklistApp("ORG.B", "Other case", at(1))});
  ASSERT_TRUE(merge(false));
  QStringList got;
  for (const auto& b : target<BlacklistApp>())
    got << b.bundleId + "=" + b.appName + "@" + QString::number(at(0).secsTo(b.addedDate) / 60);
  got.sort();
  EXPECT_EQ(got, QStringList({"ORG.B=Other case@1", "org.a=Newer@5", "org.b=B source@9"}));
}

TEST_F(StoreMergeStoresTest, MergingTheSameSourceTwiceChangesNothingTheSecondTime) {
  QuickPasteCustomCategory category(uuid(101), "Work", 0, at(0), at(0));
  ClipboardItem categorised = item(1, "h1", 0);
  categorised.addCustomCategory(uuid(101));
  writeStore(targetPath(), {item(2, "h2", 3)});
  // The source covers several routes through the merge: a category, an item carrying it, an item
  // to copy, and item 4, which matches target item 2 by hash but is older (2 against 3). On the
  // second run each must find its earlier result and write nothing.
  writeStore(sourcePath(), {categorised, item(3, "h3", 1), item(4, "h2", 2)}, {category},
             {BlacklistApp("org.a", "A", at(0))});
  ASSERT_TRUE(merge(false));
  // Compare every row as stored (Z_OPT counts writes, so an unchanged row keeps it).
  auto dump = [&] {
    auto db = persistence::Database::open(targetPath(), false);
    QStringList rows;
    for (const char* table : {"ZCLIPBOARDITEM", "ZBLACKLISTAPP", "ZQUICKPASTECUSTOMCATEGORY"}) {
      // Row keys are part of the dump, so a row deleted and inserted again under a new key would
      // show as a difference.
      auto stmt = db->prepare(QStringLiteral("SELECT * FROM %1 ORDER BY Z_PK").arg(table));
      while (stmt->step().value_or(false)) {
        QStringList values;
        for (int c = 0; c < stmt->columnCount(); ++c)
          values << stmt->value(c).toString();
        rows << values.join('|');
      }
    }
    return rows;
  };
  const QStringList once = dump();
  ASSERT_TRUE(merge(false));
  EXPECT_EQ(dump(), once);
}

TEST_F(StoreMergeStoresTest, AFailedFetchLeavesBothStoresByteIdentical) {
  QuickPasteCustomCategory category(uuid(101), "Work", 0, at(0), at(0));
  // The target holds a duplicate in each of its three tables, so the merge has tidying to do
  // between fetches. Any of it written before a later fetch fails would change the file.
  writeStore(targetPath(), {item(1, "h1", 0), item(1, "h1b", 1)}, {category, category},
             {BlacklistApp("org.a", "A", at(0)), BlacklistApp("org.a", "A2", at(1))});
  writeStore(sourcePath(), {item(2, "h2", 0)}, {category}, {BlacklistApp("org.b", "B", at(0))});
  auto digest = [](const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  };
  const QByteArray source = digest(sourcePath()), target = digest(targetPath());
  // Fail the first, second, ... fetch in turn until a merge gets through.
  for (int failAt = 1;; ++failAt) {
    int fetches = 0;
    persistence::ModelContext::setFetchFaultForTesting([&](const persistence::FetchRequest&) {
      return ++fetches == failAt ? std::optional(Error{"test", 1, "injected"}) : std::nullopt;
    });
    auto merged = merge(false);
    // The hook belongs to the class, not to one context, and it captures this pass's counter by
    // reference, so it must be removed before the pass ends.
    persistence::ModelContext::setFetchFaultForTesting(nullptr);
    if (merged) {
      EXPECT_GE(failAt, 6); // categories x2, items x2, blacklist x2
      break;
    }
    EXPECT_EQ(merged.error().description, "injected");
    EXPECT_EQ(digest(sourcePath()), source) << failAt;
    EXPECT_EQ(digest(targetPath()), target) << failAt;
    // A change held only in SQLite's write-ahead log would leave the main file's digest as it was,
    // so the log must not exist either.
    EXPECT_FALSE(QFile::exists(targetPath() + "-wal")) << failAt;
  }
}

// --- Custom categories --------------------------------------------------------------------

TEST_F(StoreMergeStoresTest, CategoriesMatchByIdThenNameKey) {
  QuickPasteCustomCategory work(uuid(101), "Work", 5, at(10), at(10));
  QuickPasteCustomCategory deleted(uuid(104), "Gone", 0, at(0), at(0));
  // The deletion at 30 is later than the source's change at 20, so category 104 must stay deleted.
  deleted.syncDeletedAt = at(30);
  writeStore(targetPath(), {}, {work, deleted});
  // Trimmed, the name equals that of category 101. The row therefore merges into 101, and being
  // newer (20 against 10) brings its sort index 1.
  QuickPasteCustomCategory padded(uuid(201), "  Work \n", 1, at(0), at(20)); // newer: wins
  QuickPasteCustomCategory upper(uuid(202), "WORK", 2, at(0), at(0));        // case counts
  QuickPasteCustomCategory blank(uuid(203), "   ", 3, at(0), at(0));         // skipped
  QuickPasteCustomCategory resurrect(uuid(104), "Gone", 4, at(0), at(20));   // deleted later
  ClipboardItem member = item(1, "h1", 0);
  // The item refers to all four source categories. Only 201 is rewritten, to 101; 203 and 104 stay
  // in its list although neither ends up as a live category.
  for (int id : {201, 202, 203, 104})
    member.addCustomCategory(uuid(id));
  writeStore(sourcePath(), {member}, {padded, upper, blank, resurrect});
  ASSERT_TRUE(merge(false));

  QStringList live;
  for (const auto& c : target<QuickPasteCustomCategory>()) {
    if (!c.syncDeletedAt)
      live << c.id.toString(QUuid::WithoutBraces).right(3) + "=" + c.name + "#" +
                  QString::number(c.sortIndex);
  }
  live.sort();
  EXPECT_EQ(live, QStringList({"101=Work#1", "202=WORK#2"}));
  EXPECT_EQ(
      QuickPasteCustomCategoryIDList::ids(liveTargetItems()[0].customCategoryIDsRaw),
      QuickPasteCustomCategoryIDList::normalized({uuid(101), uuid(202), uuid(203), uuid(104)}));
}

} // namespace
} // namespace olvu::test
