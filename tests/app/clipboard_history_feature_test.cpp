#include "app_model_fixture.h"

#include "app/olvu_features.h"
#include "foundation/persistence/model_context.h"
#include "model/clipboard_content_hashing.h"
#include "model/blacklist_app.h"
#include "model/clipboard_item.h"
#include "search/recent_app_collections.h"

#include <gtest/gtest.h>

#include <set>

namespace olvu {
namespace {

using test::AppModelHarness;

ClipboardSnapshot copied(const QString& text, const QString& bundleId = QStringLiteral("org.example.Editor")) {
  ClipboardSnapshot snapshot;
  snapshot.plainText = text;
  snapshot.content = text.toUtf8();
  snapshot.contentHash = ClipboardContentHashing::stableTextHash(text);
  snapshot.appBundleId = bundleId;
  return snapshot;
}

// The model with the real history services behind its seams, over a test store.
struct HistoryHarness : AppModelHarness {
  HistoryHarness() {
    ClipboardHistoryFeature::Services services;
    services.ocr = std::make_shared<UnavailableItemOcrService>();
    services.textExtractor = std::make_shared<UnavailableItemTextExtractor>();
    {
      auto context = container->makeContext().value();
      context->insert(BlacklistApp(QStringLiteral("org.example.Vault"), QStringLiteral("Vault"), clock.now()));
      EXPECT_TRUE(context->save());
    }
    olvuFeatures = std::make_unique<OlvuFeatures>(std::move(services), dir.file("icons"));
    featuresOverride = olvuFeatures.get();
    build();
    settle();
  }
  ~HistoryHarness() { model.reset(); }

  std::vector<persistence::Stored<ClipboardItem>> items() {
    auto context = container->makeContext().value();
    return context->fetch(persistence::FetchDescriptor<ClipboardItem>()).value();
  }

  std::unique_ptr<OlvuFeatures> olvuFeatures;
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
  for (const auto& item : items) types.insert(item.object.contentType());
  EXPECT_EQ(types, (std::set<ClipboardContentType>{ClipboardContentType::Text, ClipboardContentType::Link}));
}

TEST(ClipboardHistoryFeatureTest, BlacklistedSourcesAndOwnWritesAreNotStored) {
  HistoryHarness h;
  h.monitor.capture(1, copied(QStringLiteral("a password"), QStringLiteral("org.example.Vault")));
  h.olvuFeatures->history().suppressCaptureOfContentHash(ClipboardContentHashing::stableTextHash("pasted by Olvu"));
  h.monitor.capture(2, copied(QStringLiteral("pasted by Olvu")));
  h.settle();
  EXPECT_TRUE(h.items().empty());

  // The suppression is spent on the one write it was made for.
  h.monitor.capture(3, copied(QStringLiteral("pasted by Olvu")));
  h.settle();
  EXPECT_EQ(h.items().size(), 1u);
}

TEST(ClipboardHistoryFeatureTest, ActivatedApplicationsAreRecordedAndKeptInTheSettingsRow) {
  HistoryHarness h;
  h.workspace.setFrontmostApplication(test::application(QStringLiteral("org.example.Editor"), 42));
  h.workspace.setFrontmostApplication(test::application(QStringLiteral("com.brinmoor.olvu"), 7));
  h.settle();
  ASSERT_EQ(h.model->recentApps().size(), 1);
  EXPECT_EQ(h.model->recentApps().front().bundleId, QStringLiteral("org.example.Editor"));
  // A new launch reads the list back from the row.
  h.olvuFeatures->recentApps()->loadStoredRecentAppCollections(h.model->fetchSettings().object);
  EXPECT_EQ(h.olvuFeatures->recentApps()->recentApps().size(), 1);
}

} // namespace
} // namespace olvu
