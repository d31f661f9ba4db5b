/*
 * Tests the query that finds items still waiting for recognised text or file text, both for its
 * results and for the way SQLite runs it. One table of rows feeds the tests: insertRows stores it
 * and returns the ids the query should find, and planOfQuery catches the statement the query sends
 * and asks SQLite for its plan. The upgrade case first writes a store without the partial index,
 * then opens it through StoreSchema like a new one.
 */
#include "store/pending_indexing_items.h"

#include "foundation/persistence/model_context.h"
#include "model/clipboard_item.h"
#include "store/store_schema.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace olvu::test {
namespace {
using namespace persistence;

constexpr auto kPending = OCRExtractionStatus::Pending;
constexpr auto kNoOcr = OCRExtractionStatus::NotNeeded;
constexpr auto kTextPending = FileTextExtractionStatus::Pending;
constexpr auto kNoText = FileTextExtractionStatus::NotNeeded;

struct Row {
  const char* name;
  ClipboardContentType type;
  OCRExtractionStatus ocr;
  FileTextExtractionStatus fileText;
  bool syncDeleted;
  // Whether the query must return the row. The three true rows are the count that the index test
  // expects.
  bool found;
};

// The last two rows are pending as well and fail on one point each: the first carries a sync
// deletion date, the second has a type that the query leaves out.
const Row kRows[] = {
    {"image waiting for recognition", ClipboardContentType::Image, kPending, kNoText, false, true},
    {"file waiting for its text", ClipboardContentType::File, kNoOcr, kTextPending, false, true},
    {"file waiting for both", ClipboardContentType::File, kPending, kTextPending, false, true},
    {"recognised image", ClipboardContentType::Image, OCRExtractionStatus::Ready, kNoText, false,
     false},
    {"failed file", ClipboardContentType::File, OCRExtractionStatus::Failed,
     FileTextExtractionStatus::Failed, false, false},
    {"image deleted by sync", ClipboardContentType::Image, kPending, kNoText, true, false},
    {"text marked pending", ClipboardContentType::Text, kPending, kTextPending, false, false},
};

// Rows of every kind, inserted in table order, through the container `open` makes.
QList<QUuid> insertRows(ModelContext& context) {
  QList<QUuid> expected;
  // All rows share one timestamp, so the date cannot account for the order in which the ids come
  // back.
  const QDateTime at(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
  for (const Row& row : kRows) {
    ClipboardItemValues v;
    v.id = QUuid::createUuid();
    v.contentType = row.type;
    v.timestamp = at;
    v.ocrStatus = row.ocr;
    v.fileTextExtractionStatus = row.fileText;
    if (row.syncDeleted) v.syncDeletedAt = at;
    context.insert(ClipboardItem(v));
    if (row.found) expected << v.id;
  }
  EXPECT_TRUE(context.save());
  return expected;
}

// The query's own statement, asked for its plan with the values it binds.
QString planOfQuery(ModelContext& context) {
  QStringList statements;
  // The observer is static and writes to a local list, so it has to be cleared before this
  // function returns.
  Database::setStatementObserverForTesting([&](const QString& sql) { statements << sql; });
  EXPECT_TRUE(PendingIndexingItems::ids(context));
  Database::setStatementObserverForTesting(nullptr);
  // Without exactly one statement there is nothing to explain. The SQL itself is returned and so
  // appears in the message of a failed index check.
  if (statements.size() != 1) return statements.join(" / ");
  QString where;
  QVariantList binds;
  // The observer hands over only the SQL text, so the predicate is compiled again to get the
  // values to bind.
  EXPECT_TRUE(PendingIndexingItems::predicate().compile(PersistenceTraits<ClipboardItem>::entity(),
                                                        where, binds));
  auto plan = context.databaseForTesting().prepare("EXPLAIN QUERY PLAN " + statements[0]);
  if (!plan) return plan.error().description;
  plan->bindAll(binds);
  QStringList steps;
  // Column 3 of EXPLAIN QUERY PLAN holds the readable description of a step.
  while (plan->step().value_or(false))
    steps << plan->text(3);
  return steps.join(" / ");
}

TEST(PendingIndexingItemsTest, FindsLiveImagesAndFilesWaitingForEitherKindOfText) {
  TempDir dir;
  auto container = StoreSchema::makeDataContainer(dir.file("c.store")).value();
  auto context = container->makeContext().value();
  const QList<QUuid> expected = insertRows(*context);
  EXPECT_EQ(PendingIndexingItems::ids(*context).value_or(QList<QUuid>()), expected);
}

// The warm-up's query reads the rows of its partial index, never the whole history; a store
// of the version before gets the index when it is opened.
TEST(PendingIndexingItemsTest, TheQueryWalksItsIndexInNewAndUpgradedStores) {
  TempDir dir;
  const QString upgraded = dir.file("upgraded.store");
  {
    auto configuration = StoreSchema::clipboardConfiguration(upgraded);
    // The old store gets every index but this one, so that opening it again has something to add.
    // The surrounding block closes it before that happens.
    std::erase_if(configuration.indexes, [](const IndexDescription& index) {
      return index.name && QByteArray(index.name) == "pending_indexing";
    });
    auto old = ModelContainer::open({StoreSchema::fullSchema().entities, 2, {}}, {configuration});
    ASSERT_TRUE(old);
    auto context = (*old)->makeContext().value();
    insertRows(*context);
    // Proves the starting point: the index found in this store later can only come from opening it
    // again.
    EXPECT_FALSE(planOfQuery(*context).contains("pending_indexing"));
  }
  for (const QString& path : {dir.file("new.store"), upgraded}) {
    SCOPED_TRACE(path.toStdString());
    auto container = StoreSchema::makeDataContainer(path).value();
    auto context = container->makeContext().value();
    // The upgraded store already holds the rows; a second insert would make six matches instead of
    // three.
    if (path != upgraded) insertRows(*context);
    EXPECT_EQ(context->databaseForTesting().scalar("PRAGMA user_version")->toInt(),
              StoreSchema::kVersion);
    const QString plan = planOfQuery(*context);
    EXPECT_TRUE(plan.contains("USING INDEX ZCLIPBOARDITEM_pending_indexing")) << plan.toStdString();
    EXPECT_EQ(PendingIndexingItems::ids(*context)->size(), 3);
  }
}

} // namespace
} // namespace olvu::test
