// A new user's first start: the app reports ready before the welcome items are made, and they
// arrive a moment later, stored off the GUI thread, with the decision and the usage order kept.
#include "app_model_fixture.h"

#include "app/app_model_environment.h"
#include "app/clipboard_history_feature.h"
#include "foundation/persistence/model_context.h"
#include "quickpaste/data/quick_paste_seed_installation.h"
#include "quickpaste/data/quick_paste_usage_order_list.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::AppModelHarness;
namespace Seed = QuickPasteSeedInstallation;

qint64 storedItems(AppModel& model) {
  return model.modelContext()
      ->fetchCount(persistence::FetchDescriptor<ClipboardItem>())
      .value_or(-1);
}

TEST(WelcomeItemsAfterReadyTest, ReadyComesFirstThenTheItems) {
  AppModelHarness h;
  AppModelEnvironment environment = h.environment();
  environment.installsWelcomeItems = true;
  h.model = std::make_unique<AppModel>(environment, h.container, SyncProvider::Local, std::nullopt);
  std::optional<qint64> itemsAtReady;
  QObject::connect(&h.model->events(), &AppEvents::startupTaskFinished,
                   [&] { itemsAtReady = storedItems(*h.model); });
  h.settle();

  ASSERT_TRUE(itemsAtReady.has_value()) << "the start-up task did not finish";
  EXPECT_EQ(*itemsAtReady, 0) << "ready waited for the welcome items";
  const qint64 welcome = storedItems(*h.model);
  EXPECT_EQ(welcome, 7);
  EXPECT_TRUE(h.defaults->boolean(Seed::kAppliedKey).value_or(false));
  EXPECT_EQ(h.defaults->stringList(Seed::kInstalledItemIDsKey).value_or(QStringList()).size(),
            welcome);
  ASSERT_TRUE(h.model->history().usageOrder());
  EXPECT_EQ(h.model->history().usageOrder()->ids().size(), welcome);

  // The next start over the same store installs nothing more.
  h.model.reset();
  h.model = std::make_unique<AppModel>(environment, h.container, SyncProvider::Local, std::nullopt);
  h.settle();
  EXPECT_EQ(storedItems(*h.model), welcome);
}

} // namespace
} // namespace olvu
