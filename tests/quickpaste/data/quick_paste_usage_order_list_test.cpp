#include "quickpaste/data/quick_paste_usage_order_list.h"

#include "foundation/preferences.h"
#include "foundation/uuid_text.h"

#include "support/temp_dir.h"

#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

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

// A list over a domain in the test's folder, and the same domain read again from disk.
struct Domain {
  std::unique_ptr<Preferences> open() const {
    return std::make_unique<Preferences>(QStringLiteral("usage.test"), dir.path());
  }
  QList<QUuid> reloaded() const {
    auto preferences = open();
    QuickPasteUsageOrderList list(*preferences);
    list.load();
    return list.ids();
  }
  test::TempDir dir;
};

TEST(UsageOrderTest, MarksNeverRewriteThePreferencesAndUnreadableDataReadsEmpty) {
  Domain domain;
  {
    auto preferences = domain.open();
    QuickPasteUsageOrderList list(*preferences);
    list.load();
    list.mark(itemId(1));
    list.mark(itemId(2));
    preferences->flush();
    EXPECT_FALSE(QFile::exists(preferences->filePath())); // nothing else was set
  }
  EXPECT_EQ(domain.reloaded(), (QList<QUuid>{itemId(2), itemId(1)}));

  // The form of earlier versions, in the preferences.
  auto preferences = Preferences::makePrivate();
  preferences->setValue(QuickPasteUsageOrder::kKey,
                        QJsonArray{QStringLiteral("00000000-0000-0000-0000-000000000001"), 7});
  EXPECT_TRUE(QuickPasteUsageOrder::load(*preferences).isEmpty());
  preferences->setValue(
      QuickPasteUsageOrder::kKey,
      QJsonArray{QStringLiteral("nope"), QStringLiteral("00000000-0000-0000-0000-00000000000a")});
  EXPECT_EQ(QuickPasteUsageOrder::load(*preferences),
            QList<QUuid>{QUuid("{00000000-0000-0000-0000-00000000000a}")});
}

// Whatever happened to the order, a reload gives what the last write left, as when the
// whole order was written at every mark: the ids after the last mark, persist or
// installation (a forgotten id stays until the next mark). Every case starts from an order
// kept in the preferences by an earlier version (a repeat of 3, one over the bound), which
// the first load moves into the order's own file.
TEST(UsageOrderTest, AReloadGivesTheOrderTheLastWriteLeft) {
  struct Step {
    std::function<void(QuickPasteUsageOrderList&)> run;
    bool writes = true; // a forget alone writes nothing
  };
  auto mark = [](int n) { return Step{[n](auto& list) { list.mark(itemId(n)); }}; };
  auto forget = [](int n) { return Step{[n](auto& list) { list.forget(itemId(n)); }, false}; };
  const Step install{[](auto& list) { list.setOrder({itemId(4), itemId(4), itemId(5)}); }};
  const Step longUse{[](auto& list) { // past the marks after which a new snapshot is made
    for (int n = 0; n <= QuickPasteUsageOrder::kLimit; ++n)
      list.mark(itemId(30'000 + n % 50));
  }};
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"only the load", {}},
      {"marks and forgets", {mark(3), forget(5), mark(20'000), mark(7), forget(8), mark(8)}},
      {"a forget without a later mark stays", {mark(3), forget(5)}},
      {"the bound after removals", {mark(20'001), forget(6), forget(7), mark(20'002)}},
      {"an installed order with a repeat", {install, mark(9)}},
      {"long use", {install, longUse, forget(30'001), mark(2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Domain domain;
    QList<QUuid> lastWritten;
    {
      auto preferences = domain.open();
      QJsonArray legacy{uuidText(itemId(3))};
      for (int n = 0; n < QuickPasteUsageOrder::kLimit; ++n)
        legacy.append(uuidText(itemId(n)));
      preferences->setValue(QuickPasteUsageOrder::kKey, legacy);
      QuickPasteUsageOrderList list(*preferences);
      list.load();
      lastWritten = list.ids();
      ASSERT_EQ(lastWritten.size(), QuickPasteUsageOrder::kLimit + 1);
      for (const Step& step : c.steps) {
        step.run(list);
        if (step.writes) lastWritten = list.ids();
      }
      EXPECT_FALSE(preferences->contains(QuickPasteUsageOrder::kKey));
    }
    EXPECT_EQ(domain.reloaded(), lastWritten);
  }
}

// A process killed between two copies keeps every mark it made before.
TEST(UsageOrderTest, TheOrderSurvivesAKillBetweenTwoMarks) {
  Domain domain;
  {
    auto preferences = domain.open();
    QuickPasteUsageOrderList list(*preferences);
    list.load();
    list.setOrder({itemId(1), itemId(2), itemId(3)});
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto preferences = domain.open();
    QuickPasteUsageOrderList list(*preferences);
    list.load();
    list.mark(itemId(2));
    list.forget(itemId(3));
    list.mark(itemId(4));
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(domain.reloaded(), (QList<QUuid>{itemId(4), itemId(2), itemId(1)}));
}

} // namespace
} // namespace olvu
