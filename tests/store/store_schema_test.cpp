#include "store/store_schema.h"

#include "foundation/persistence/model_context.h"
#include "model/clipboard_item.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace olvu::test {
namespace {
using namespace persistence;

// The first QuickPaste page: live items, pinned first, newest first.
FetchDescriptor<ClipboardItem> firstPage() {
  return FetchDescriptor<ClipboardItem>(key("syncDeletedAt").isNull())
      .sortedBy("isPinned", false)
      .sortedBy("pinnedAt", false)
      .sortedBy("timestamp", false)
      .limitedTo(30);
}

TEST(StoreSchemaTest, PageFetchReadsNoPayloadAndWalksTheIndex) {
  TempDir dir;
  auto container = StoreSchema::makeDataContainer(dir.file("c.store")).value();
  auto context = container->makeContext().value();
  QStringList statements;
  Database::setStatementObserverForTesting([&](const QString& sql) { statements << sql; });
  ASSERT_TRUE(context->fetch(firstPage()));
  Database::setStatementObserverForTesting(nullptr);
  ASSERT_EQ(statements.size(), 1);
  for (const char* payload : {"ZCONTENT\"", "ZFILEBOOKMARKDATA", "ZRICHTEXTDATA"}) {
    EXPECT_FALSE(statements[0].contains(payload)) << payload;
  }
  EXPECT_TRUE(statements[0].contains("ZCONTENTBYTECOUNT"));

  // The page is read along the index, without sorting the history.
  auto plan = context->databaseForTesting().prepare("EXPLAIN QUERY PLAN " + statements[0]);
  ASSERT_TRUE(plan);
  plan->bindAll({30, 0});
  QStringList steps;
  while (plan->step().value_or(false))
    steps << plan->text(3);
  EXPECT_TRUE(steps.join(' ').contains("USING INDEX ZCLIPBOARDITEM_ZISPINNED_ZPINNEDAT_ZTIMESTAMP"))
      << steps.join(" / ").toStdString();
  EXPECT_FALSE(steps.join(' ').contains("TEMP B-TREE")) << steps.join(" / ").toStdString();
}

} // namespace
} // namespace olvu::test
