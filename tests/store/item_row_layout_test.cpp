#include "store/store_schema.h"

#include "foundation/persistence/model_context.h"
#include "foundation/persistence/persistent_model.h"
#include "foundation/persistence/schema_mapping.h"
#include "model/clipboard_item.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace olvu::test {
namespace {
using namespace persistence;

const EntityDescription& itemEntity() {
  return PersistenceTraits<ClipboardItem>::entity();
}

// The clipboard store as versions before the row layout wrote it: columns in the order the
// item declares them, its texts and payloads among the dates and flags.
std::shared_ptr<ModelContainer> openInDeclaredOrder(const QString& path) {
  static const EntityDescription declaredOrder = [] {
    EntityDescription entity = itemEntity();
    entity.longValuesLast.clear();
    return entity;
  }();
  Schema schema = StoreSchema::fullSchema();
  std::replace(schema.entities.begin(), schema.entities.end(), &itemEntity(), &declaredOrder);
  auto configuration = StoreSchema::clipboardConfiguration(path);
  std::replace(configuration.entities.begin(), configuration.entities.end(), &itemEntity(),
               &declaredOrder);
  return ModelContainer::open(schema, {configuration}).value();
}

QStringList columnOrder(Database& db) {
  auto stmt = db.prepare("PRAGMA table_info(ZCLIPBOARDITEM)").value();
  QStringList names;
  while (stmt.step().value_or(false))
    names << stmt.text(1);
  return names;
}

// Every row as stored: each column's type and value, in row key order.
QList<QVariantList> storedRows(Database& db, const QStringList& columns) {
  QStringList selected;
  for (const QString& column : columns)
    selected << "typeof(" + quoted(column) + ")" << quoted(column);
  auto stmt =
      db.prepare("SELECT " + selected.join(", ") + " FROM ZCLIPBOARDITEM ORDER BY Z_PK").value();
  QList<QVariantList> rows;
  while (stmt.step().value_or(false)) {
    QVariantList row;
    for (int i = 0; i < selected.size(); ++i)
      row << (i % 2 == 0 ? QVariant(stmt.text(i))
                         : QVariant(stmt.isNull(i) ? QByteArray() : stmt.blob(i)));
    rows << row;
  }
  return rows;
}

ClipboardItemValues textItem(const QString& text, int secondsAgo) {
  ClipboardItemValues v;
  v.id = QUuid::createUuid();
  v.plainText = text;
  v.content = text.toUtf8();
  v.timestamp = QDateTime::currentDateTimeUtc().addSecs(-secondsAgo);
  return v;
}

// Pages of the history a connection reads while it fetches the first card page.
int pagesReadForTheFirstPage(ModelContainer& container) {
  auto reader = container.makeContext().value();
  sqlite3* handle = reader->databaseForTesting().handle();
  int hits = 0;
  int misses = 0;
  int unused = 0;
  sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_HIT, &hits, &unused, 1);
  sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_MISS, &misses, &unused, 1);
  auto page = reader->fetch(FetchDescriptor<ClipboardItem>(key("syncDeletedAt").isNull())
                                .sortedBy("pinnedAt", false)
                                .sortedBy("timestamp", false)
                                .limitedTo(30)
                                .previewing("plainText", 200));
  EXPECT_TRUE(page && page->size() == 3);
  sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_HIT, &hits, &unused, 0);
  sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_MISS, &misses, &unused, 0);
  return hits + misses;
}

// A 24 MB text among the newest items: reading a card page steps through none of its
// pages, in a new store and in a store of the declared order once it has been opened again.
TEST(ItemRowLayoutTest, ACardPageStepsThroughNoLongText) {
  for (const bool earlierLayout : {false, true}) {
    SCOPED_TRACE(earlierLayout ? "store of the declared order, opened again" : "new store");
    TempDir dir;
    const QString path = dir.file("c.store");
    {
      auto container =
          earlierLayout ? openInDeclaredOrder(path) : StoreSchema::makeDataContainer(path).value();
      auto context = container->makeContext().value();
      context->insert(ClipboardItem(textItem(QString(24 * 1024 * 1024, QLatin1Char('h')), 60)));
      context->insert(ClipboardItem(textItem("one", 30)));
      context->insert(ClipboardItem(textItem("two", 0)));
      ASSERT_TRUE(context->save());
    }
    auto container = StoreSchema::makeDataContainer(path).value();
    EXPECT_LT(pagesReadForTheFirstPage(*container), 100);
  }
}

// A store of the declared order with the rows that break a copy: a long text, absent values
// beside stored false and empty ones, a pinned item, a tombstone, an image with its bytes and
// recognised text, a text kept in both forms (before version 6), a column of an earlier
// version no longer declared, and a deleted newest row whose key must stay given.
TEST(ItemRowLayoutTest, AStoreOfTheDeclaredOrderKeepsEveryRowAndKey) {
  TempDir dir;
  const QString path = dir.file("c.store");
  qint64 deletedKey = 0;
  {
    auto container = openInDeclaredOrder(path);
    auto context = container->makeContext().value();
    context->insert(ClipboardItem(textItem(QString(3 * 1024 * 1024, QLatin1Char('x')), 90)));
    ClipboardItemValues absent = textItem(QString(), 80);
    absent.appName = std::nullopt;
    absent.detectedLinkURLString = QString();
    absent.isFavorite = false;
    context->insert(ClipboardItem(absent));
    ClipboardItemValues pinned = textItem("pinned", 70);
    pinned.isPinned = true;
    pinned.isFavorite = true;
    pinned.appName = QStringLiteral("Editor");
    pinned.customCategoryIDsRaw = QStringLiteral("A,B");
    context->insert(ClipboardItem(pinned));
    ClipboardItemValues gone = textItem("gone", 60);
    gone.syncDeletedAt = QDateTime::currentDateTimeUtc();
    context->insert(ClipboardItem(gone));
    ClipboardItemValues image;
    image.contentType = ClipboardContentType::Image;
    image.content = QByteArray(200000, '\x89');
    image.ocrText = QStringLiteral("recognised");
    image.richTextData = QByteArray("<b>r</b>");
    context->insert(ClipboardItem(image));
    auto newest = context->insert(ClipboardItem(textItem("newest", 0)));
    ASSERT_TRUE(context->save());
    deletedKey = newest.objectID;
    context->remove(newest);
    ASSERT_TRUE(context->save());
    auto db = Database::open(path).value();
    ASSERT_TRUE(db.exec("UPDATE ZCLIPBOARDITEM SET ZCONTENT = CAST(ZPLAINTEXT AS BLOB) WHERE "
                        "ZPLAINTEXT = 'pinned'"));
    ASSERT_TRUE(db.exec("ALTER TABLE ZCLIPBOARDITEM ADD COLUMN ZOLDFLAG INTEGER"));
    ASSERT_TRUE(db.exec("UPDATE ZCLIPBOARDITEM SET ZOLDFLAG = Z_PK * 7"));
    ASSERT_TRUE(db.exec("CREATE VIEW pinned AS SELECT ZPLAINTEXT FROM ZCLIPBOARDITEM WHERE "
                        "ZISPINNED"));
  }
  QStringList columns = {"Z_PK", "Z_ENT", "Z_OPT", "ZOLDFLAG"};
  for (const auto& attribute : itemEntity().attributes)
    columns << columnName(attribute);
  QList<QVariantList> before;
  {
    auto db = Database::open(path).value();
    before = storedRows(db, columns);
    ASSERT_EQ(before.size(), 5);
    ASSERT_NE(columnOrder(db).last().toStdString(), "ZCONTENT");
  }

  auto container = StoreSchema::makeDataContainer(path);
  ASSERT_TRUE(container) << container.error().description.toStdString();
  auto context = (*container)->makeContext().value();
  Database& db = context->databaseForTesting();
  EXPECT_EQ(storedRows(db, columns), before);
  const QStringList order = columnOrder(db);
  EXPECT_EQ(order.mid(order.indexOf("ZPLAINTEXT")).join(' ').toStdString(),
            "ZPLAINTEXT ZSEARCHABLEFILETEXT ZOCRTEXT ZFILEBOOKMARKDATA ZRICHTEXTDATA ZCONTENT");
  EXPECT_EQ(db.scalar("PRAGMA user_version")->toInt(), StoreSchema::kVersion);
  EXPECT_EQ(db.scalar("SELECT * FROM pinned")->toString(), "pinned");
  // The declared indexes are there again, each list's partial one included.
  auto fresh = Database::open(dir.file("fresh.store")).value();
  (void)StoreSchema::makeDataContainer(dir.file("fresh.store")).value();
  const QString indexes =
      "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE type = 'index' AND "
      "tbl_name = 'ZCLIPBOARDITEM' ORDER BY name)";
  EXPECT_EQ(db.scalar(indexes)->toString(), fresh.scalar(indexes)->toString());

  auto added = context->insert(ClipboardItem(textItem("after", 0)));
  ASSERT_TRUE(context->save());
  EXPECT_GT(added.objectID, deletedKey);
}

// A rebuild that fails late (here a trigger of the user's own refusing the deletes that
// follow the first copied batch) leaves the store as it was, and the opening says so.
TEST(ItemRowLayoutTest, AFailedRebuildLeavesTheStoreAsItWas) {
  TempDir dir;
  const QString path = dir.file("c.store");
  {
    auto container = openInDeclaredOrder(path);
    auto context = container->makeContext().value();
    context->insert(ClipboardItem(textItem("kept", 0)));
    ASSERT_TRUE(context->save());
    auto db = Database::open(path).value();
    ASSERT_TRUE(db.exec("CREATE TRIGGER keep BEFORE DELETE ON ZCLIPBOARDITEM BEGIN SELECT "
                        "RAISE(ABORT, 'kept'); END"));
  }
  QStringList order;
  QString schemaBefore;
  {
    auto db = Database::open(path).value();
    order = columnOrder(db);
    schemaBefore = db.scalar("SELECT group_concat(sql) FROM sqlite_master")->toString();
  }
  EXPECT_FALSE(StoreSchema::makeDataContainer(path));
  auto db = Database::open(path).value();
  EXPECT_EQ(columnOrder(db).join(' ').toStdString(), order.join(' ').toStdString());
  EXPECT_EQ(db.scalar("SELECT group_concat(sql) FROM sqlite_master")->toString(), schemaBefore);
  EXPECT_EQ(db.scalar("SELECT ZPLAINTEXT FROM ZCLIPBOARDITEM")->toString(), "kept");
}

} // namespace
} // namespace olvu::test
