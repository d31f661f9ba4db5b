#include "quickpaste/data/quick_paste_thumbnails.h"

#include "capture/thumbnail_store.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "quickpaste/data/quick_paste_store_fixture.h"
#include "support/solid_image.h"
#include "support/wait_until.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

TEST(QuickPasteThumbnailsTest, OnlyCardsThatShowAnImageArePreloaded) {
  struct Case {
    const char* name;
    ClipboardContentType type;
    std::optional<QString> path;
    bool inlineData;
    bool preloaded;
  };
  const Case cases[] = {
      {"image with bytes", ClipboardContentType::Image, std::nullopt, true, true},
      {"image with a file", ClipboardContentType::Image, "/p/a.png", false, true},
      {"image with neither", ClipboardContentType::Image, std::nullopt, false, false},
      {"file of an upper-case image extension", ClipboardContentType::File, "/p/A.JPEG", false,
       true},
      {"file of a PDF", ClipboardContentType::File, "/p/a.pdf", false, false},
      {"text", ClipboardContentType::Text, std::nullopt, true, false},
  };
  for (const Case& c : cases) {
    QuickPasteItemSnapshot snapshot{.id = itemUuid(1), .contentType = c.type};
    snapshot.resolvedFilePath = c.path;
    snapshot.hasInlineContentData = c.inlineData;
    EXPECT_EQ(QuickPasteThumbnails::thumbnailPreloadCandidates({snapshot}).size(),
              c.preloaded ? 1 : 0)
        << c.name;
  }
}

TEST(QuickPasteThumbnailsTest, TheFirstTwelveImageCardsArePreloadedInPageOrder) {
  QuickPasteStore store;
  const QByteArray png = test::solidPngBytes(64, 48, Qt::darkCyan);
  for (int n = 1; n <= 20; ++n) {
    ClipboardItem image = QuickPasteStore::textItem(n);
    image.setContentType(ClipboardContentType::Image);
    image.content = png;
    image.contentByteCount = png.size();
    store.insert(image);
  }
  store.save();
  ThumbnailStore thumbnails(store.dir.file("thumbnails"));
  QList<QUuid> prewarmed;
  QuickPasteThumbnails cards(*store.context, thumbnails,
                             {.prewarmMaterializedImagePath =
                                  [&](const StoredClipboardItem& item) { prewarmed << item->id; },
                              .materializedPreviewPath = nullptr});
  const auto page =
      QuickPastePageFetcher(*store.context).fetchUnfilteredQuickPasteSnapshotPage(0, 30);
  ASSERT_EQ(page.items.size(), 20);

  cards.preloadQuickPasteThumbnails(page.items);
  const QUuid twelfth = page.items[11].id;
  ASSERT_TRUE(waitUntil([&] { return thumbnails.exists(twelfth); }));
  thumbnails.waitForBackgroundWork();
  EXPECT_EQ(prewarmed, idsOf(page.items.mid(0, 12)));
  for (qsizetype i = 0; i < page.items.size(); ++i)
    EXPECT_EQ(thumbnails.exists(page.items[i].id), i < 12) << i;
}

TEST(QuickPasteThumbnailsTest, ASyncDeletedItemIsNotFound) {
  QuickPasteStore store;
  ClipboardItem live = QuickPasteStore::textItem(1);
  ClipboardItem tombstone = QuickPasteStore::textItem(2);
  tombstone.syncDeletedAt = minutesIn(3);
  store.insert(live);
  store.insert(tombstone);
  store.save();
  ThumbnailStore thumbnails(store.dir.file("thumbnails"));
  QuickPasteThumbnails cards(*store.context, thumbnails, {});
  EXPECT_TRUE(cards.clipboardItem(itemUuid(1)));
  EXPECT_FALSE(cards.clipboardItem(itemUuid(2)));
}

} // namespace
} // namespace olvu::test
