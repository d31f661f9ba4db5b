// Our merge against a reference merge written straight from the merge rules, step by step,
// over plain values, on seeded stores and archives full of near-duplicates: case, width and
// NFC variants of one text, text against link, unknown types, category names and ids that
// collide (tombstoned ones too), pins. Both must leave the same rows and counts.
#include "backup/backup_archive_fixture.h"

#include "foundation/json_date.h"
#include "foundation/text/trimming.h"
#include "foundation/uuid_text.h"
#include "model/clipboard_content_hashing.h"
#include "model/custom_category_id_list.h"
#include "model/quick_paste_custom_category.h"

#include <QCryptographicHash>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace olvu {
namespace {

namespace IDList = QuickPasteCustomCategoryIDList;

// Plain copy of the item fields that the two merges are compared on. The item id is left out,
// since an imported item gets a new one and the two sides could not agree on it.
struct Row {
  QString contentHash;
  QString plainText;
  QString type;
  QList<QUuid> categories;
  bool pinned = false;
  QDateTime pinnedAt;
  bool favourite = false;
  QDateTime timestamp;
  bool tombstoned = false;
};

struct Category {
  QUuid id;
  QString name;
  qint64 sortIndex = 0;
  bool tombstoned = false;
};

// Serves as both the starting state and the result of a merge. The counts stay at zero when a
// store is read and are raised by referenceMerge alone.
struct Outcome {
  std::vector<Row> rows;
  std::vector<Category> categories;
  qint64 imported = 0;
  qint64 skipped = 0;
};

QString md5(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Text and links are keyed by their text, so whatever hash they carry is ignored and the two types
// can collide. Other types use the first source that is not empty: a stored " img-1 " gives
// "img-1", a blank one falls back to the content bytes, and with no content the untrimmed text is
// hashed. The non-text path therefore cannot return an empty key.
QString referenceKey(const ClipboardBackupRecord& r) {
  if (r.contentTypeRaw == "text" || r.contentTypeRaw == "link")
    return ClipboardContentHashing::stableTextHash(r.plainText);
  const QString stored = text::trimmedWhitespaceAndNewlines(r.contentHash);
  if (!stored.isEmpty()) return stored;
  if (!r.content.isEmpty()) return md5(r.content);
  return md5(r.plainText.toUtf8());
}

// Trimmed, then its first ten user-perceived characters.
QString cutName(const QString& name) {
  const QString trimmed = text::trimmedWhitespaceAndNewlines(name);
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
  int count = 0;
  qsizetype end = 0;
  while (count < 10 && graphemes.toNextBoundary() != -1) {
    end = graphemes.position();
    ++count;
  }
  return trimmed.left(end);
}

// The store keeps one rule of its own: only live items seed the hash index, so a record that
// matches nothing but a deleted item is inserted.
Outcome referenceMerge(Outcome store, const std::vector<ClipboardBackupRecord>& records,
                       const std::vector<ClipboardBackupCategoryRecord>& archiveCategories) {
  // Maps a key to a position in store.rows. Positions stay valid when push_back below moves the
  // rows, which pointers or references would not.
  QHash<QString, size_t> index;
  for (size_t i = 0; i < store.rows.size(); ++i) {
    const Row& row = store.rows[i];
    // When several live rows share a hash, the first one in store order takes the duplicates. A
    // row with an empty hash can never be matched.
    if (!row.contentHash.isEmpty() && !row.tombstoned && !index.contains(row.contentHash))
      index.insert(row.contentHash, i);
  }
  QHash<QUuid, QUuid> idMap;
  for (const ClipboardBackupCategoryRecord& incoming : archiveCategories) {
    const QString name = cutName(incoming.name);
    if (name.isEmpty()) continue;
    // Categories added earlier in this loop are searched too, so two archive categories with
    // matching names end up as one. A tombstoned category cannot be matched by name.
    auto match = std::ranges::find_if(store.categories, [&](const Category& c) {
      return !c.tombstoned && QuickPasteCustomCategoryNamePolicy::matches(c.name, name);
    });
    if (match != store.categories.end()) {
      // An archive may list one id twice. The later entry replaces the earlier mapping here, so
      // records follow the last category of that id whose name is not empty.
      idMap.insert(incoming.id, match->id);
      continue;
    }
    // Tombstoned categories count here although the name search passes over them. Reusing the id
    // of one would leave two categories with the same id.
    const bool taken = std::ranges::any_of(store.categories,
                                           [&](const Category& c) { return c.id == incoming.id; });
    store.categories.push_back(
        {taken ? QUuid::createUuid() : incoming.id, name, incoming.sortIndex, false});
    idMap.insert(incoming.id, store.categories.back().id);
  }
  std::vector<const ClipboardBackupRecord*> sorted;
  for (const ClipboardBackupRecord& r : records)
    sorted.push_back(&r);
  // The oldest record of a duplicate group becomes the row and the rest fold into it. Records with
  // equal timestamps keep their archive order, which fixes whose text and type survive a tie.
  std::ranges::stable_sort(
      sorted, [](const auto* a, const auto* b) { return a->timestamp < b->timestamp; });
  for (const ClipboardBackupRecord* r : sorted) {
    const QString key = referenceKey(*r);
    QList<QUuid> mapped;
    for (const QUuid& id : IDList::ids(r->customCategoryIDsRaw))
      if (idMap.contains(id)) mapped << idMap.value(id);
    if (index.contains(key)) {
      Row& item = store.rows[index.value(key)];
      // Categories are only ever added to an existing item. Archive ids without an entry in idMap
      // were dropped while `mapped` was filled.
      const QList<QUuid> merged = IDList::normalized(item.categories + mapped);
      if (merged != item.categories) item.categories = merged;
      // A pin is taken if the item has none or if the incoming one is strictly later, and an
      // unpinned record never clears a pin. Text, type, favourite and timestamp of the item stay
      // as they were.
      if (r->isPinned && (!item.pinned || r->pinnedAt > item.pinnedAt)) {
        item.pinned = true;
        item.pinnedAt = r->pinnedAt;
      }
      ++store.skipped;
      continue;
    }
    // An unknown type such as "sticker" is stored as text, but its key was already worked out by
    // the non-text rule from the raw type. Such a row can thus hold a hash that is not the text
    // hash.
    const bool known =
        QStringList{"text", "link", "image", "file", "code"}.contains(r->contentTypeRaw);
    // The mapped ids go through the raw form and back so that they have the shape read() returns
    // for a stored item. An unpinned row gets the distant past, whatever date the record holds.
    store.rows.push_back({key, r->plainText, known ? r->contentTypeRaw : QStringLiteral("text"),
                          IDList::ids(IDList::rawValue(mapped)), r->isPinned,
                          r->isPinned ? r->pinnedAt : JsonDate::distantPast(), r->isFavorite,
                          r->timestamp, false});
    // Indexing the new row lets later records of the same archive fold into it.
    index.insert(key, store.rows.size() - 1);
    ++store.imported;
  }
  return store;
}

// The store's rows and categories as plain values.
Outcome read(test::ClipboardStoreFixture& store) {
  Outcome outcome;
  for (const ClipboardItem& item : store.all())
    outcome.rows.push_back({item.contentHash, item.plainText, item.contentTypeRaw,
                            IDList::ids(item.customCategoryIDsRaw), item.isPinned, item.pinnedAt,
                            item.isFavorite, item.timestamp, item.syncDeletedAt.has_value()});
  // The fetch has no filter, so tombstoned categories come along. The reference needs them to see
  // that their ids are taken.
  auto categories =
      store.context->fetch(persistence::FetchDescriptor<QuickPasteCustomCategory>()).value();
  for (const auto& row : categories)
    outcome.categories.push_back(
        {row->id, row->name, row->sortIndex, row->syncDeletedAt.has_value()});
  return outcome;
}

// A row as text, its categories by their places in the category list (a category made for a
// colliding id gets a random id, and the stored list is sorted by id text).
std::string describe(const Row& row, const std::vector<Category>& categories) {
  QStringList places;
  for (const QUuid& id : row.categories) {
    // An id that no category carries shows as "?", so a dangling reference on one side alone makes
    // the lines differ.
    const auto it = std::ranges::find(categories, id, &Category::id);
    places << (it == categories.end() ? QStringLiteral("?")
                                      : QString::number(it - categories.begin()));
  }
  places.sort();
  return QStringLiteral("%1|%2|%3|cats %4|pin %5 %6|fav %7|%8|%9")
      .arg(row.contentHash, row.plainText, row.type, places.join(','))
      .arg(row.pinned)
      .arg(row.pinnedAt.toMSecsSinceEpoch())
      .arg(row.favourite)
      .arg(row.timestamp.toMSecsSinceEpoch())
      .arg(row.tombstoned ? "deleted" : "live")
      .toStdString();
}

// Keeps the order of rows and categories, so a merge that inserts in another order fails the
// comparison. The counts are not included and need checks of their own.
std::vector<std::string> describe(const Outcome& outcome) {
  std::vector<std::string> lines;
  for (const Row& row : outcome.rows)
    lines.push_back(describe(row, outcome.categories));
  for (const Category& c : outcome.categories)
    lines.push_back(QStringLiteral("category %1 %2 %3")
                        .arg(c.name)
                        .arg(c.sortIndex)
                        .arg(c.tombstoned)
                        .toStdString());
  return lines;
}

// The first four entries fold to one text key and the two spellings of café to another, so twelve
// items and twenty records drawn from these ten texts collide often.
const QStringList kTexts = {"Hello",
                            "hello",
                            "ＨＥＬＬＯ",
                            "  hello \n",
                            "café",
                            "cafe\u0301",
                            "https://o.example/a",
                            "你好",
                            "Olvu",
                            ""};
// Holds names that differ by case, width, blanks or composition, two that become equal once cut to
// ten characters, and two that are empty after trimming and so make no category.
const QStringList kNames = {
    "Work", "work", "ＷＯＲＫ", "  Home ",   "A name longer than ten", "A name longer than eleven",
    "",     "  ",   "café",     "cafe\u0301"};
const QStringList kTypes = {"text", "link", "image", "code", "sticker"};
const QStringList kHashes = {"", " img-1 ", "img-1", "img-2"};
const QList<QByteArray> kContents = {"", "bytes-a", "bytes-b"};

TEST(ClipboardBackupMergeDifferential, OurMergeLeavesTheRowsAndCountsOfTheReference) {
  // Store and archive draw from the same five ids, which is what makes category ids collide.
  std::vector<QUuid> categoryIds;
  for (int n = 0; n < 5; ++n)
    categoryIds.push_back(test::itemId(7000 + n));
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    // The generator starts again from the seed in each round, so a failing seed shown by the trace
    // can be run alone with the same draws. Ids from createUuid still differ between runs.
    std::mt19937 random(seed);
    auto pick = [&](const auto& list) { return list[random() % list.size()]; };
    auto chance = [&](int percent) { return int(random() % 100) < percent; };
    auto minute = [&](int range) { return test::baseTime().addSecs(60LL * (random() % range)); };

    test::ClipboardStoreFixture store;
    for (int n = 0; n < 4; ++n) {
      QuickPasteCustomCategory category(pick(categoryIds), pick(kNames), n, test::baseTime(),
                                        test::baseTime());
      if (category.name.isEmpty()) continue;
      if (chance(25)) category.syncDeletedAt = test::baseTime();
      store.context->insert(category);
    }
    ASSERT_TRUE(store.context->save());
    for (int n = 0; n < 12; ++n) {
      ClipboardItemValues v;
      v.id = QUuid::createUuid();
      const bool isText = chance(70);
      v.contentType = isText ? ClipboardContentType::Text : ClipboardContentType::Image;
      v.plainText = pick(kTexts);
      v.content = isText ? v.plainText.toUtf8() : pick(kContents);
      // Image hashes are trimmed here because the merge looks them up by trimmed key. An empty one
      // leaves an item that no record can match.
      v.contentHash = isText ? ClipboardContentHashing::stableTextHash(v.plainText)
                             : text::trimmedWhitespaceAndNewlines(pick(kHashes));
      v.timestamp = minute(50);
      v.isPinned = chance(30);
      v.pinnedAt = v.isPinned ? minute(50) : JsonDate::distantPast();
      v.isFavorite = chance(20);
      if (chance(40)) v.customCategoryIDsRaw = IDList::rawValue({pick(categoryIds)});
      if (chance(20)) v.syncDeletedAt = test::baseTime();
      store.add(v);
    }

    std::vector<ClipboardBackupCategoryRecord> categories;
    for (int n = 0; n < 4; ++n)
      categories.push_back({pick(categoryIds), pick(kNames), qint64(random() % 10),
                            test::baseTime(), test::baseTime().addSecs(5)});
    std::vector<ClipboardBackupRecord> records;
    for (int n = 0; n < 20; ++n) {
      ClipboardBackupRecord r = test::backupRecord(int(random() % 30), pick(kTypes), pick(kTexts));
      if (r.contentTypeRaw != "text" && r.contentTypeRaw != "link") {
        r.contentHash = pick(kHashes);
        r.content = pick(kContents);
      }
      r.isPinned = chance(40);
      if (r.isPinned) r.pinnedAt = minute(60);
      r.isFavorite = chance(20);
      QList<QUuid> ids;
      // About one id in five belongs to no category, which tests that such ids are dropped rather
      // than stored.
      for (int k = int(random() % 3); k > 0; --k)
        ids << (chance(80) ? pick(categoryIds) : QUuid::createUuid());
      r.customCategoryIDsRaw = IDList::rawValue(ids);
      records.push_back(std::move(r));
    }

    // The reference has to read the store before importBackup runs, because the import changes
    // that same store.
    const Outcome expected = referenceMerge(read(store), records, categories);
    const auto merged = test::importBackup(
        store, test::writeBackup(store.dir, QStringLiteral("seeded.olvu"), records, categories));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->summary.importedCount, expected.imported);
    EXPECT_EQ(merged->summary.skippedCount, expected.skipped);
    EXPECT_EQ(describe(read(store)), describe(expected));
  }
}

} // namespace
} // namespace olvu
