#include "app/screen_capture_hooks.h"
#include "app_model_fixture.h"

#include "app/olvu_features.h"
#include "app/quick_paste_data_feature.h"
#include "app/settings_row_writer.h"
#include "features/applications/applications_feature.h"
#include "foundation/persistence/model_context.h"
#include "model/clipboard_content_hashing.h"
#include "model/quick_paste_custom_category.h"
#include "quickpaste/data/quick_paste_custom_categories.h"
#include "quickpaste/data/quick_paste_deletion_undo.h"
#include "quickpaste/data/quick_paste_inline_results.h"
#include "quickpaste/data/quick_paste_paging.h"
#include "store/clipboard_item_lookup.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// Three copies, newest first on the card list; none when the list never showed them.
QuickPastePaging* listThreeCopies(test::AppModelHarness& h) {
  h.settle();
  for (int n = 1; n <= 3; ++n)
    h.monitor.capture(n, test::textSnapshot(QStringLiteral("copy %1").arg(n)));
  h.settle();
  QuickPastePaging* paging = h.model->quickPasteData().paging();
  if (!paging) return nullptr;
  paging->reloadQuickPasteItems({}, QuickPasteCategoryFilter::defaultValue(), std::nullopt, true);
  const bool listed =
      test::waitUntil([&] { return h.model->quickPaste().displayedItems().size() == 3; });
  return listed ? paging : nullptr;
}

// Copies reach the card list through the feature's pages, a category made through it is
// published, and a query is answered by the search.
TEST(QuickPasteDataFeatureTest, CopiesCategoriesAndQueriesReachThePublishedState) {
  test::AppModelHarness h;
  AppModel& model = h.build();
  QuickPastePaging* paging = listThreeCopies(h);
  ASSERT_TRUE(paging);
  EXPECT_EQ(model.quickPaste().displayedItems().front().plainText, QStringLiteral("copy 3"));

  const auto made =
      model.quickPasteData().customCategories()->createQuickPasteCustomCategory("Work");
  ASSERT_TRUE(made);
  EXPECT_EQ(model.quickPaste().quickPasteCustomCategories(),
            QList<QuickPasteCustomCategory>{*made});

  paging->reloadQuickPasteItems(QStringLiteral("copy 2"), QuickPasteCategoryFilter::defaultValue(),
                                std::nullopt, true);
  ASSERT_TRUE(test::waitUntil([&] { return model.quickPaste().displayedItems().size() == 1; }));
  EXPECT_EQ(model.quickPaste().displayedItems().front().plainText, QStringLiteral("copy 2"));
  EXPECT_FALSE(model.quickPaste().quickPasteHasMore());
}

std::vector<StoredClipboardItem> storedItems(AppModel& model) {
  return ClipboardItemLookup::recentClipboardItems(*model.modelContext(), 20);
}

// A screen capture that copies its picture and reports the write, as the capture does.
struct FakeScreenCaptureWriter {
  Pasteboard& pasteboard;
  ScreenCaptureHooks hooks;
  int copy(const QByteArray& png) {
    const int changeCount = pasteboard.write({.png = png});
    hooks.didWriteOwnPasteboardContent(changeCount);
    return changeCount;
  }
};

// The capture's picture comes back through the pasteboard encoded again, so only its change
// count can tell it apart: that write is skipped; a later real copy is stored.
TEST(QuickPasteDataFeatureTest, TheScreenCapturesOwnPasteboardWriteIsNotStoredAgain) {
  test::AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  FakeScreenCaptureWriter writer{h.pasteboard, screenCaptureHooks(model)};
  writer.hooks.startQuickPasteOCR("capture", QStringLiteral("Editor_Screenshot"), std::nullopt,
                                  QStringLiteral("org.example.Editor"));
  const int own = writer.copy("re-encoded capture");
  ClipboardSnapshot echo;
  echo.contentType = ClipboardContentType::Image;
  echo.content = "re-encoded capture";
  echo.contentHash = ClipboardContentHashing::bytesHash(echo.content);
  h.monitor.capture(own, echo);
  h.monitor.capture(own + 1, test::textSnapshot(QStringLiteral("copied elsewhere")));
  h.settle();
  QStringList texts;
  for (const StoredClipboardItem& item : storedItems(model))
    texts << item->plainText;
  EXPECT_EQ(texts, (QStringList{"copied elsewhere", "Editor_Screenshot"}));
}

// Copied recognised text is one manual item; the pasteboard change that follows is its echo.
TEST(QuickPasteDataFeatureTest, CopiedRecognisedTextIsStoredOnce) {
  test::AppModelHarness h;
  AppModel& model = h.build();
  h.settle();
  ASSERT_TRUE(copyOCRTextToClipboardAndStore(model, QStringLiteral("recognised")));
  ASSERT_FALSE(h.pasteboard.writes().isEmpty());
  EXPECT_EQ(h.pasteboard.writes().last().text, QStringLiteral("recognised"));
  h.monitor.capture(h.pasteboard.changeCount(), test::textSnapshot(QStringLiteral("recognised")));
  h.settle();
  const std::vector<StoredClipboardItem> items = storedItems(model);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->plainText, QStringLiteral("recognised"));
  EXPECT_FALSE(copyOCRTextToClipboardAndStore(model, QStringLiteral("  ")));
}

// An undone deletion selects its card and puts the inline file focus back on the first file.
TEST(QuickPasteDataFeatureTest, AnUndoneDeletionSelectsItsCardAndTheFirstFile) {
  test::AppModelHarness h;
  AppModel& model = h.build();
  ASSERT_TRUE(listThreeCopies(h));

  std::vector<StoredClipboardItem> items = storedItems(model);
  StoredClipboardItem& middle = items[1];
  QuickPasteDeletionUndo* undo = model.quickPasteData().deletionUndo();
  ASSERT_TRUE(undo);
  undo->recordQuickPasteDeletionForUndo(middle.object);
  model.modelContext()->remove(middle);
  ASSERT_TRUE(model.settingsRow().saveContext());
  // The cards still list it: the panel is down, so nothing reloads them.

  QuickPasteInlineResults& inline_ = model.applications().inlineResults();
  inline_.fileResultIDs.set({QStringLiteral("a"), QStringLiteral("b")});
  inline_.selectedFileResultID.set(QStringLiteral("b"));
  model.quickPaste().selectedIndex.set(0);
  ASSERT_TRUE(undo->undoLastQuickPasteDeletion());
  EXPECT_EQ(inline_.selectedFileResultID(), QStringLiteral("b")); // a turn later
  ASSERT_TRUE(test::waitUntil([&] { return model.quickPaste().selectedIndex() == 1; }));
  EXPECT_EQ(model.quickPaste().displayedItems()[1].id, middle->id);
  EXPECT_EQ(inline_.selectedFileResultID(), std::nullopt);
}

} // namespace
} // namespace olvu
