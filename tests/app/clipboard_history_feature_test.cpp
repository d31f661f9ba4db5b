#include "app_model_fixture.h"

#include "app/clipboard_history_feature.h"
#include "app/item_preview_services.h"
#include "app/olvu_features.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/settings_row_writer.h"
#include "features/applications/applications_feature.h"
#include "features/stack/stack_list.h"
#include "foundation/persistence/model_context.h"
#include "history/clipboard_cleanup.h"
#include "model/blacklist_app.h"
#include "model/clipboard_content_hashing.h"
#include "model/clipboard_item.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "search/recent_app_collections.h"
#include "support/solid_image.h"
#include "support/wait_until.h"

#include <QImage>

#include <gtest/gtest.h>

#include <set>

namespace olvu {
namespace {

using test::AppModelHarness;

ClipboardSnapshot copied(const QString& text,
                         const QString& bundleId = QStringLiteral("org.example.Editor")) {
  return test::textSnapshot(text, bundleId);
}

// The model with the app's history and applications features, over a test store.
struct HistoryHarness : AppModelHarness {
  HistoryHarness() {
    {
      auto context = container->makeContext().value();
      context->insert(
          BlacklistApp(QStringLiteral("org.example.Vault"), QStringLiteral("Vault"), clock.now()));
      EXPECT_TRUE(context->save());
    }
    build();
    settle();
  }

  std::vector<persistence::Stored<ClipboardItem>> items() {
    auto context = container->makeContext().value();
    return context->fetch(persistence::FetchDescriptor<ClipboardItem>()).value();
  }
};

TEST(ClipboardHistoryFeatureTest, CopiesBecomeStoredItemsAndARepeatRefreshesTheFirst) {
  HistoryHarness h;
  h.monitor.capture(1, copied(QStringLiteral("first copy")));
  h.monitor.capture(2, copied(QStringLiteral("https://example.org/page")));
  h.monitor.capture(3, copied(QStringLiteral("first copy")));
  h.settle();

  const auto items = h.items();
  ASSERT_EQ(items.size(), 2u);
  std::set<ClipboardContentType> types;
  for (const auto& item : items)
    types.insert(item.object.contentType());
  EXPECT_EQ(types, (std::set<ClipboardContentType>{ClipboardContentType::Text,
                                                   ClipboardContentType::Link}));
}

// A copied image has its PNG copy written ahead, so its first paste or file key finds it.
TEST(ClipboardHistoryFeatureTest, ACopiedImageHasItsPngCopyWrittenAhead) {
  HistoryHarness h;
  const ClipboardSnapshot image =
      test::imageSnapshot(test::solidPngBytes(3, 2, Qt::blue), QStringLiteral("blue"),
                          QStringLiteral("feedfacefeedfacefeedfacefeedface"));
  h.monitor.capture(1, image);
  h.settle();
  const auto items = h.items();
  ASSERT_EQ(items.size(), 1u);
  std::optional<QString> copy;
  ASSERT_TRUE(test::waitUntil([&] {
    h.settle();
    copy = h.model->previews().imageFiles().writtenPath(items.front()->id);
    return copy.has_value();
  }));
  EXPECT_EQ(QImage(*copy).size(), QSize(3, 2));
}

TEST(ClipboardHistoryFeatureTest, BlacklistedSourcesAndOwnWritesAreNotStored) {
  HistoryHarness h;
  h.monitor.capture(1, copied(QStringLiteral("a password"), QStringLiteral("org.example.Vault")));
  h.model->history().suppressCaptureOfContentHash(
      ClipboardContentHashing::stableTextHash("pasted by Olvu"));
  h.monitor.capture(2, copied(QStringLiteral("pasted by Olvu")));
  h.settle();
  EXPECT_TRUE(h.items().empty());

  // The suppression is spent on the one write it was made for.
  h.monitor.capture(3, copied(QStringLiteral("pasted by Olvu")));
  h.settle();
  EXPECT_EQ(h.items().size(), 1u);
}

TEST(ClipboardHistoryFeatureTest, AnOwnWriteWhoseEchoNeverCameStopsSuppressingAfterItsWindow) {
  using std::chrono::milliseconds;
  const milliseconds window = ClipboardHistoryFeature::kOwnWriteSuppressionWindow;
  struct Case {
    milliseconds echoAfter;
    bool stored;
  };
  for (const Case& c :
       {Case{milliseconds(0), false}, Case{window, false}, Case{window + milliseconds(1), true}}) {
    SCOPED_TRACE(c.echoAfter.count());
    HistoryHarness h;
    h.model->history().suppressCaptureOfContentHash(
        ClipboardContentHashing::stableTextHash("pasted by Olvu"));
    h.clock.advance(c.echoAfter);
    h.monitor.capture(1, copied(QStringLiteral("pasted by Olvu")));
    h.settle();
    EXPECT_EQ(h.items().size(), c.stored ? 1u : 0u);
  }
}

// The features outlive a model: a second model built over them (a relaunch of the model in
// the same process) gets history services of its own, and nothing left from the first one
// reaches into it once it is gone (its warm-up, its daily cleanup, its saves).
TEST(ClipboardHistoryFeatureTest, AModelBuiltAgainOverTheSameFeaturesCapturesAndCleansUp) {
  using namespace std::chrono_literals;
  HistoryHarness h;
  h.clock.advance(2500ms); // the warm-up: pending recognitions, the forced age cleanup
  h.settle();
  h.monitor.capture(1, copied(QStringLiteral("before the rebuild")));
  h.settle();

  h.model.reset();
  h.build();
  h.settle();
  h.clock.advance(2500ms);
  h.settle();
  h.monitor.capture(2, copied(QStringLiteral("after the rebuild")));
  h.settle();
  // The first model's repeating cleanup timer would tick here.
  h.clock.advance(ClipboardCleanup::kCleanupInterval);
  h.settle();
  EXPECT_TRUE(test::saveSettingsAndSettle(h, {}));

  std::set<QString> texts;
  for (const auto& item : h.items())
    texts.insert(item->plainText);
  EXPECT_EQ(texts, (std::set<QString>{QStringLiteral("before the rebuild"),
                                      QStringLiteral("after the rebuild")}));
  ASSERT_TRUE(h.model->history().stack());
  h.model->history().stack()->reconcile();
}

TEST(ClipboardHistoryFeatureTest, ActivatedApplicationsAreRecordedAndKeptInTheSettingsRow) {
  HistoryHarness h;
  h.workspace.setFrontmostApplication(test::application(QStringLiteral("org.example.Editor"), 42));
  h.workspace.setFrontmostApplication(test::application(QStringLiteral("com.brinmoor.olvu"), 7));
  h.settle();
  RecentAppCollections& recent = *h.model->applications().recentApps();
  ASSERT_EQ(recent.recentApps().size(), 1);
  EXPECT_EQ(recent.recentApps().front().bundleId, QStringLiteral("org.example.Editor"));
  // A new launch reads the list back from the row.
  recent.load(h.model->settingsRow().fetchSettings().object);
  EXPECT_EQ(recent.recentApps().size(), 1);
}

} // namespace
} // namespace olvu
