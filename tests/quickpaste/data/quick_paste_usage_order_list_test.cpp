#include "quickpaste/data/quick_paste_usage_order_list.h"

#include "foundation/preferences.h"
#include "foundation/uuid_text.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace olvu {
namespace {

// Readable ids: itemId(2) is 00000000-0000-0000-0000-000000000002.
QUuid itemId(int n) {
  return QUuid(QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0')));
}

TEST(UsageOrderTest, MarkingKeepsOneFrontEntryAndTheBound) {
  QList<QUuid> order{itemId(1), itemId(2)};
  order = QuickPasteUsageOrder::marked(order, itemId(2));
  order = QuickPasteUsageOrder::marked(order, itemId(2));
  EXPECT_EQ(order, (QList<QUuid>{itemId(2), itemId(1)}));

  QList<QUuid> full;
  for (int n = 0; n < 10'000; ++n)
    full.push_back(itemId(n + 10));
  full = QuickPasteUsageOrder::marked(full, itemId(1));
  EXPECT_EQ(full.size(), 10'000);
  EXPECT_EQ(full.front(), itemId(1));
  EXPECT_EQ(full.back(), itemId(10'008)); // the oldest went
}

TEST(UsageOrderTest, TheOrderSurvivesAReloadAndUnreadableDataReadsEmpty) {
  auto preferences = Preferences::makePrivate();
  QuickPasteUsageOrderList list(*preferences);
  list.mark(itemId(1));
  list.mark(itemId(2));
  QuickPasteUsageOrderList reloaded(*preferences);
  reloaded.load();
  EXPECT_EQ(reloaded.ids(), (QList<QUuid>{itemId(2), itemId(1)}));
  EXPECT_EQ(preferences->stringList(QuickPasteUsageOrder::kKey)->front(),
            QStringLiteral("00000000-0000-0000-0000-000000000002"));

  preferences->setValue(QuickPasteUsageOrder::kKey,
                        QJsonArray{QStringLiteral("00000000-0000-0000-0000-000000000001"), 7});
  EXPECT_TRUE(QuickPasteUsageOrder::load(*preferences).isEmpty());
  preferences->setValue(
      QuickPasteUsageOrder::kKey,
      QJsonArray{QStringLiteral("nope"), QStringLiteral("00000000-0000-0000-0000-00000000000a")});
  EXPECT_EQ(QuickPasteUsageOrder::load(*preferences),
            QList<QUuid>{QUuid("{00000000-0000-0000-0000-00000000000a}")});
}

TEST(UsageOrderTest, TheStoredTextsFollowTheIdsThroughEveryEdit) {
  auto preferences = Preferences::makePrivate();
  QJsonArray stored;
  stored.append(QStringLiteral("00000000-0000-0000-0000-000000000003"));
  for (int n = 0; n < QuickPasteUsageOrder::kLimit; ++n)
    stored.append(uuidText(itemId(n)));
  preferences->setValue(QuickPasteUsageOrder::kKey, stored); // a repeat of 3, one over the bound
  QuickPasteUsageOrderList list(*preferences);
  list.load();
  list.mark(itemId(3));
  list.forget(itemId(5));
  list.mark(itemId(20'000));
  list.mark(itemId(7));

  const QStringList written = preferences->stringList(QuickPasteUsageOrder::kKey).value();
  QList<QUuid> writtenIds;
  for (const QString& text : written)
    writtenIds << QUuid(text);
  EXPECT_EQ(writtenIds, list.ids());
  EXPECT_EQ(list.ids().size(), QuickPasteUsageOrder::kLimit); // 3 once, 5 gone, 20000 added
  EXPECT_EQ(list.ids().mid(0, 3), (QList<QUuid>{itemId(7), itemId(20'000), itemId(3)}));
}

} // namespace
} // namespace olvu
