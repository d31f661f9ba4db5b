/*
 * Checks the SQL and the file upgrades behind the stores. One part looks at the page fetch: which
 * columns it reads, how SQLite plans it and which items get their content. The other part builds a
 * file in an older state by hand, closes it and opens it again through StoreSchema, since the
 * upgrade runs as part of opening. All of it works on real files in a temporary folder.
 */
#include "store/store_schema.h"

#include "foundation/persistence/model_context.h"
#include "model/app_settings.h"
#include "model/clipboard_item.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace olvu::test {
namespace {
using namespace persistence;

// The first QuickPaste page: live items, pinned first, newest first.
FetchDescriptor<ClipboardItem> firstPage() {
  // Both sorts are descending. Unpinned items hold a distant past pin time, so they fall behind
  // every pinned one and are ordered among themselves by timestamp. The plan test below expects an
  // index that serves this filter and order, so a change here can make SQLite sort again.
  return FetchDescriptor<ClipboardItem>(key("syncDeletedAt").isNull())
      .sortedBy("pinnedAt", false)
      .sortedBy("timestamp", false)
      .limitedTo(30);
}

TEST(StoreSchemaTest, PageFetchReadsNoPayloadAndWalksTheIndex) {
  TempDir dir;
  auto container = StoreSchema::makeDataContainer(dir.file("c.store")).value();
  auto context = container->makeContext().value();
  QStringList statements;
  // Watches only the fetch, so the statements that create the store are not counted. The observer
  // writes to a local list and must be removed before that list goes away.
  Database::setStatementObserverForTesting([&](const QString& sql) { statements << sql; });
  ASSERT_TRUE(context->fetch(firstPage()));
  Database::setStatementObserverForTesting(nullptr);
  ASSERT_EQ(statements.size(), 1);
  for (const char* payload : {"ZFILEBOOKMARKDATA", "ZRICHTEXTDATA"}) {
    EXPECT_FALSE(statements[0].contains(payload)) << payload;
  }
  // Content is read only under the small-file condition, never as a plain column.
  EXPECT_FALSE(statements[0].contains(", t.\"ZCONTENT\","));
  EXPECT_TRUE(statements[0].contains("ZCONTENTBYTECOUNT"));

  // The page is read along the index, without sorting the history.
  auto plan = context->databaseForTesting().prepare("EXPLAIN QUERY PLAN " + statements[0]);
  ASSERT_TRUE(plan);
  const QString file = toRaw(ClipboardContentType::File);
  // The captured statement has placeholders, so its values are bound again in order: the File type
  // and the byte limit, twice, then the page limit of 30 from firstPage() and 0.
  plan->bindAll(
      {file, kQuickPasteInlinePathByteLimit, file, kQuickPasteInlinePathByteLimit, 30, 0});
  QStringList steps;
  while (plan->step().value_or(false))
    steps << plan->text(3);
  EXPECT_TRUE(steps.join(' ').contains("USING INDEX ZCLIPBOARDITEM_live_order"))
      << steps.join(" / ").toStdString();
  // SQLite reports a temporary B-tree when it has to sort rows itself, which would mean going
  // through the history for each page.
  EXPECT_FALSE(steps.join(' ').contains("TEMP B-TREE")) << steps.join(" / ").toStdString();
}

// A store of an earlier version loses the index over (isPinned, pinnedAt, timestamp) and
// keeps its rows; a new store never gets it.
TEST(StoreSchemaTest, TheUnwalkedPinnedFirstIndexGoes) {
  TempDir dir;
  const QString path = dir.file("c.store");
  const QString index = QStringLiteral("ZCLIPBOARDITEM_ZISPINNED_ZPINNEDAT_ZTIMESTAMP");
  auto indexes = [&] {
    auto db = Database::open(path).value();
    return db.scalar("SELECT count(*) FROM sqlite_master WHERE name = ?", {index})->toInt();
  };
  {
    // The block closes the store at its end, before the file is changed through a plain database
    // handle.
    auto container = StoreSchema::makeDataContainer(path).value();
    auto context = container->makeContext().value();
    ClipboardItemValues kept;
    kept.plainText = QStringLiteral("kept");
    context->insert(ClipboardItem(kept));
    ASSERT_TRUE(context->save());
  }
  EXPECT_EQ(indexes(), 0);
  {
    auto db = Database::open(path).value();
    ASSERT_TRUE(
        db.exec("CREATE INDEX " + index + " ON ZCLIPBOARDITEM (ZISPINNED, ZPINNEDAT, ZTIMESTAMP)"));
    // Together with the index made by hand, the lower version number makes the file look like an
    // older store, so the next open upgrades it.
    ASSERT_TRUE(db.exec("PRAGMA user_version = 2"));
  }
  auto container = StoreSchema::makeDataContainer(path).value();
  EXPECT_EQ(indexes(), 0);
  auto context = container->makeContext().value();
  // The fallback of -1 keeps a failed count apart from a store that lost its rows.
  EXPECT_EQ(context->fetchCount(FetchDescriptor<ClipboardItem>()).value_or(-1), 1);
  EXPECT_EQ(context->databaseForTesting().scalar("PRAGMA user_version")->toInt(),
            StoreSchema::kVersion);
}

TEST(StoreSchemaTest, PageFetchKeepsThePathOfSmallFileItemsWithoutFilePath) {
  struct Row {
    const char* name;
    ClipboardContentType type;
    qsizetype contentSize; // a path of this many bytes
    bool contentLoaded;
    bool cardHasPath;
  };
  // The limit is inclusive: a path of exactly that many bytes is loaded, one byte more is not.
  // Text and image items stay unloaded even at 40 bytes, since only file items need their content
  // as a path.
  const Row rows[] = {
      {"small file item", ClipboardContentType::File, 40, true, true},
      {"file item at the limit", ClipboardContentType::File, kQuickPasteInlinePathByteLimit, true,
       true},
      {"file item over the limit", ClipboardContentType::File, kQuickPasteInlinePathByteLimit + 1,
       false, false},
      {"small text item", ClipboardContentType::Text, 40, false, false},
      {"small image item", ClipboardContentType::Image, 40, false, false},
  };
  TempDir dir;
  auto container = StoreSchema::makeDataContainer(dir.file("c.store")).value();
  auto context = container->makeContext().value();
  QHash<QUuid, const Row*> byId;
  for (const Row& row : rows) {
    ClipboardItemValues v;
    v.id = QUuid::createUuid();
    v.contentType = row.type;
    // The slash counts towards the size: 40 gives one slash and 39 letters.
    v.content = "/" + QByteArray(row.contentSize - 1, 'p');
    v.timestamp = QDateTime::currentDateTimeUtc();
    context->insert(ClipboardItem(v));
    // Timestamps may tie, so the page order is not relied on; each stored item finds its
    // expectations by id.
    byId.insert(v.id, &row);
  }
  ASSERT_TRUE(context->save());

  auto page = context->fetch(firstPage());
  ASSERT_TRUE(page);
  ASSERT_EQ(page->size(), std::size(rows));
  const int content = ClipboardItem::schema().indexOf(QLatin1StringView("content"));
  for (const auto& stored : *page) {
    const Row& row = *byId.value(stored->id);
    SCOPED_TRACE(row.name);
    EXPECT_EQ(stored.isLoaded(content), row.contentLoaded);
    // Content that was not fetched reads as empty, not as an error, so isLoaded is what tells it
    // from an item that has none.
    EXPECT_EQ(stored->content.size(), row.contentLoaded ? row.contentSize : 0);
    EXPECT_EQ(stored->quickPasteResolvedFilePath().has_value(), row.cardHasPath);
  }
}

TEST(StoreSchemaTest, SettingsStoreKeepsOneRowPerId) {
  struct Row {
    const char* name;
    QStringList storedIds;  // rows of a version 1 store, in insertion order
    QList<qint64> keptRows; // row keys left after the upgrade
  };
  const Row rows[] = {
      {"one row", {"default"}, {1}},
      {"a second default row goes", {"default", "default"}, {1}},
      {"the first of each id stays", {"default", "other", "default", "other"}, {1, 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const QString path = dir.file("settings.store");
    {
      // What version 1 wrote: no unique index, so duplicates could be saved.
      auto settings = StoreSchema::settingsConfiguration(path);
      // Without this the store would refuse the duplicates that the test needs to save.
      settings.indexes.clear();
      auto old = ModelContainer::open({StoreSchema::fullSchema().entities, 1, {}}, {settings});
      ASSERT_TRUE(old);
      auto context = (*old)->makeContext().value();
      for (const QString& id : row.storedIds) {
        AppSettings stored;
        stored.id = id;
        context->insert(stored);
      }
      ASSERT_TRUE(context->save());
    }
    // Opening the same settings file through StoreSchema is what removes the duplicates and adds
    // the unique index.
    auto container = StoreSchema::makeSplitContainer(path, dir.file("c.store"));
    ASSERT_TRUE(container) << container.error().description.toStdString();
    auto context = (*container)->makeContext().value();
    QList<qint64> kept;
    auto stored = context->fetch(FetchDescriptor<AppSettings>());
    ASSERT_TRUE(stored);
    for (const auto& row : *stored)
      kept << row.objectID;
    EXPECT_EQ(kept, row.keptRows);

    // From now on the store refuses a second row with an id it holds.
    context->insert(AppSettings());
    EXPECT_FALSE(context->save());
  }
}

} // namespace
} // namespace olvu::test
