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

// A 24 MB text among the newest items: in a new store a card page steps through none of its
// pages. A store written before in the declared order is opened as it is, its columns where
// they were and every card read.
TEST(ItemRowLayoutTest, ACardPageStepsThroughNoLongText) {
  for (const bool earlierLayout : {false, true}) {
    SCOPED_TRACE(earlierLayout ? "store of the declared order, opened again" : "new store");
    TempDir dir;
    const QString path = dir.file("c.store");
    QStringList columnsBefore;
    {
      auto container =
          earlierLayout ? openInDeclaredOrder(path) : StoreSchema::makeDataContainer(path).value();
      auto context = container->makeContext().value();
      context->insert(ClipboardItem(textItem(QString(24 * 1024 * 1024, QLatin1Char('h')), 60)));
      context->insert(ClipboardItem(textItem("one", 30)));
      context->insert(ClipboardItem(textItem("two", 0)));
      ASSERT_TRUE(context->save());
      columnsBefore = columnOrder(context->databaseForTesting());
    }
    auto container = StoreSchema::makeDataContainer(path).value();
    const int pages = pagesReadForTheFirstPage(*container);
    if (earlierLayout) {
      EXPECT_EQ(columnOrder(container->makeContext().value()->databaseForTesting()), columnsBefore);
    } else {
      EXPECT_LT(pages, 100);
      const QStringList columns = columnsBefore;
      EXPECT_EQ(columns.mid(columns.size() - 6),
                (QStringList{"ZPLAINTEXT", "ZSEARCHABLEFILETEXT", "ZOCRTEXT", "ZFILEBOOKMARKDATA",
                             "ZRICHTEXTDATA", "ZCONTENT"}));
    }
  }
}

} // namespace
} // namespace olvu::test
