/*
 * Checks which cards get a thumbnail made ahead, where image bytes are read, and how often.
 * QuickPasteThumbnails is given hooks in place of its surroundings, so a test can count reads,
 * hold answers back and note which items were handed over for an image copy. Bytes come back
 * asynchronously, through a page reader or the worker pool, so the tests wait for the result and
 * then let background work drain before they check that nothing more happened.
 */
#include "quickpaste/data/quick_paste_thumbnails.h"

#include "capture/thumbnail_store.h"
#include "foundation/worker_pool.h"
#include "quickpaste/data/quick_paste_browser_page_reader.h"
#include "quickpaste/data/quick_paste_page_fetcher.h"
#include "quickpaste/data/quick_paste_store_fixture.h"
#include "support/solid_image.h"
#include "support/wait_until.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

// An image qualifies by its bytes or by a path, a file by its extension in either case, and text
// not even with bytes. The test creates none of the files under /p, so the path's text is what
// counts.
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

// The id, hash and time come from the text item of the same number. The byte count is set by hand
// and has to match the content.
ClipboardItem imageItem(int n, const QByteArray& png) {
  ClipboardItem image = QuickPasteStore::textItem(n);
  image.setContentType(ClipboardContentType::Image);
  image.content = png;
  image.contentByteCount = png.size();
  return image;
}

TEST(QuickPasteThumbnailsTest, TheFirstTwelveImageCardsArePreloadedInPageOrder) {
  QuickPasteStore store;
  const QByteArray png = test::solidPngBytes(64, 48, Qt::darkCyan);
  for (int n = 1; n <= 20; ++n)
    store.insert(imageItem(n, png));
  store.save();
  ThumbnailStore thumbnails(store.dir.file("thumbnails"));
  QuickPasteBrowserPageReader reader(store.container);
  QList<QUuid> prewarmed;
  QuickPasteThumbnails cards(
      *store.context, thumbnails,
      {.prewarmMaterializedImagePath =
           [&](const StoredClipboardItem& item) {
             // The copy is written from the bytes: an item without them never gets one.
             EXPECT_EQ(item->content, png);
             // Appended in call order, so the comparison below checks the order as well as the
             // choice.
             prewarmed << item->id;
           },
       .materializedPreviewPath = nullptr,
       .readItemWithContent =
           [&](const QUuid& id, QObject* receiver, QuickPasteThumbnails::ItemCallback done) {
             reader.readItem(id, receiver, std::move(done));
           },
       .hasMaterializedImagePath = nullptr});
  const auto page =
      QuickPastePageFetcher(*store.context).fetchUnfilteredQuickPasteSnapshotPage(0, 30);
  // More than twelve are needed to see the cut, and page.items[11] below must exist.
  ASSERT_EQ(page.items.size(), 20);

  cards.preloadQuickPasteThumbnails(page.items);
  // Index 11 is the last card expected to get a thumbnail. Waiting for it and then draining the
  // background work gives a wrongly started thirteenth time to show up.
  const QUuid twelfth = page.items[11].id;
  ASSERT_TRUE(waitUntil([&] { return thumbnails.exists(twelfth); }));
  thumbnails.waitForBackgroundWork();
  EXPECT_EQ(prewarmed, idsOf(page.items.mid(0, 12)));
  for (qsizetype i = 0; i < page.items.size(); ++i)
    EXPECT_EQ(thumbnails.exists(page.items[i].id), i < 12) << i;
}

TEST(QuickPasteThumbnailsTest, ThePageReaderGivesAnItemWithItsBytes) {
  QuickPasteStore store;
  const QByteArray png = test::solidPngBytes(8, 8);
  store.insert(imageItem(1, png));
  // It has bytes like the first item, so its deletion date is the one reason left for not finding
  // it.
  ClipboardItem tombstone = imageItem(2, png);
  tombstone.syncDeletedAt = minutesIn(3);
  store.insert(tombstone);
  store.save();
  QuickPasteBrowserPageReader reader(store.container);
  QObject receiver;
  // An entry holding nullopt means the reader answered that there is no such item, while a missing
  // entry means no answer yet. That is why the wait below can count to three.
  QHash<QUuid, std::optional<ClipboardItem>> read;
  for (int n : {1, 2, 3})
    reader.readItem(itemUuid(n), &receiver, [&read, n](const std::optional<ClipboardItem>& item) {
      read.insert(itemUuid(n), item);
    });
  ASSERT_TRUE(waitUntil([&] { return read.size() == 3; }));
  ASSERT_TRUE(read[itemUuid(1)]);
  EXPECT_EQ(read[itemUuid(1)]->content, png);
  EXPECT_FALSE(read[itemUuid(2)]) << "sync-deleted";
  EXPECT_FALSE(read[itemUuid(3)]) << "never stored";
}

// An image card seen for the first time: its bytes come from a reader that checks it is not
// on the GUI thread; the GUI thread's own context is of another, empty store, so a read there
// would find nothing.
TEST(QuickPasteThumbnailsTest, AnImageCardsBytesAreReadOffTheGuiThreadOnly) {
  struct Case {
    const char* name;
    bool thumbnailOnDisk;
    bool copyWritten;
    bool stillInView;
    // How often the reader hook is asked, whichever of the thumbnail and the copy asks.
    int reads;
    bool copied;
  };
  const Case cases[] = {
      {"first sight: one read serves thumbnail and copy", false, false, true, 1, true},
      {"thumbnail on disk: the copy alone reads", true, false, true, 1, true},
      {"copy written: the thumbnail alone reads", false, true, true, 1, false},
      {"both there: nothing is read", true, true, true, 0, false},
      {"scrolled past before the bytes came: no copy", true, false, false, 1, false},
  };
  const QByteArray png = test::solidPngBytes(40, 30, Qt::darkGreen);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuickPasteStore store, elsewhere;
    store.insert(imageItem(1, png));
    store.save();
    ThumbnailStore thumbnails(store.dir.file("thumbnails"));
    if (c.thumbnailOnDisk) {
      thumbnails.generateThumbnailIfNeeded(png, {}, itemUuid(1));
      thumbnails.waitForBackgroundWork();
      // Lets completions queued for this thread run before the file is looked for.
      QCoreApplication::processEvents();
      ASSERT_TRUE(thumbnails.exists(itemUuid(1)));
    }
    QThread* const gui = QThread::currentThread();
    int reads = 0;
    QList<std::function<void()>> pending;
    QList<QByteArray> copies;
    QuickPasteThumbnails cards(
        *elsewhere.context, thumbnails,
        {.prewarmMaterializedImagePath =
             [&](const StoredClipboardItem& item) { copies << item->content; },
         .materializedPreviewPath = nullptr,
         .readItemWithContent =
             [&](const QUuid& id, QObject* receiver, QuickPasteThumbnails::ItemCallback done) {
               // Counted when asked, not when answered. The first-sight row expects 1, so the
               // second ask has to join the read still pending.
               ++reads;
               // Answered when the test says, so both asks of a first sight meet.
               pending << [&, id, receiver, done] {
                 // The hook has returned by the time this runs, so id, receiver and done were
                 // captured by value. What is captured by reference lives until the end of the
                 // table row.
                 workerPool().submit(
                     [&, id]() -> std::optional<ClipboardItem> {
                       EXPECT_NE(QThread::currentThread(), gui);
                       // The job makes a context of its own on the pool thread instead of
                       // borrowing the store's main one.
                       auto context = store.container->makeContext();
                       if (!context) return std::nullopt;
                       auto item = ClipboardItemLookup::clipboardItem(**context, id);
                       // An item whose bytes fail to load is answered as not found, not handed on
                       // without them.
                       if (!item || !(*context)->loadPayload(*item)) return std::nullopt;
                       return item->object;
                     },
                     receiver, done);
               };
             },
         .hasMaterializedImagePath = [&](const QUuid&) { return c.copyWritten; }});
    const auto page =
        QuickPastePageFetcher(*store.context).fetchUnfilteredQuickPasteSnapshotPage(0, 30);
    ASSERT_EQ(page.items.size(), 1);

    QObject card;
    QImage thumbnail;
    // Both asks go out before any answer is given. The scrolled-past row still counts one read but
    // no copy, so leaving the view holds back the copy and not the read.
    cards.prewarmImageCopy(page.items[0], [&] { return c.stillInView; });
    cards.quickPasteThumbnailImage(page.items[0], &card,
                                   [&](const QImage& image) { thumbnail = image; });
    thumbnails.waitForBackgroundWork(); // the thumbnail's file looked for
    // An ask that follows from the finished look on disk must be in pending by now, because the
    // list is drained just once.
    QCoreApplication::processEvents();
    // The exchange empties pending first, so an ask made during an answer goes to a fresh list and
    // not to the one being walked.
    for (const auto& answer : std::exchange(pending, {}))
      answer();
    ASSERT_TRUE(waitUntil([&] { return !thumbnail.isNull(); }));
    // A late copy would otherwise arrive after the checks: the pool finishes its jobs, then this
    // thread takes their queued results.
    workerPool().waitForIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(thumbnail.size(), QSize(40, 30));
    EXPECT_EQ(reads, c.reads);
    // Comparing whole lists also catches a copy made twice.
    EXPECT_EQ(copies, c.copied ? QList<QByteArray>{png} : QList<QByteArray>{});
  }
}

// The two items differ in number and in the deletion date, and the lookup must pass over the dated
// one although its row is still in the store.
TEST(QuickPasteThumbnailsTest, ASyncDeletedItemIsNotFound) {
  QuickPasteStore store;
  ClipboardItem live = QuickPasteStore::textItem(1);
  ClipboardItem tombstone = QuickPasteStore::textItem(2);
  tombstone.syncDeletedAt = minutesIn(3);
  store.insert(live);
  store.insert(tombstone);
  store.save();
  ThumbnailStore thumbnails(store.dir.file("thumbnails"));
  // No hooks are given, as looking an item up needs just the context.
  QuickPasteThumbnails cards(*store.context, thumbnails, {});
  EXPECT_TRUE(cards.clipboardItem(itemUuid(1)));
  EXPECT_FALSE(cards.clipboardItem(itemUuid(2)));
}

} // namespace
} // namespace olvu::test
