/*
 * Runs the indexing queue against fake recognition and extraction and checks the states and text
 * it leaves on stored items. A test stores a snapshot or an item, waits until the queue is idle
 * and then fetches the item again, so what it compares is the outcome in the store and not a
 * return value. Where two things must overlap, recognition is held at a semaphore while the test
 * changes the settings or the store, and is then released. The call counters of the fakes show
 * whether work was started at all, which the final state alone cannot tell.
 */
#include "history/ingest_harness_fixture.h"

#include "platform/file_bookmark.h"

#include <QThread>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::ClipboardStoreFixture;
using test::FakeExtractor;
using test::FakeOcr;
using test::IngestHarness;
using test::waitUntil;

// GoogleTest builds a new fixture for each test, so settings, call counts and the store start
// fresh and a changed limit cannot leak into the next test.
struct QueueTest : ::testing::Test {
  IngestHarness h;

  // The hash is built from the path, so two different paths give two different hashes. The result
  // is empty when ingest hands back nothing at once; otherwise the item is fetched after indexing
  // has ended.
  std::optional<ClipboardItem> copyFile(const QString& path) {
    ClipboardSnapshot s;
    s.contentType = ClipboardContentType::File;
    s.filePath = path;
    s.plainText = path;
    s.content = path.toUtf8();
    s.contentHash = QStringLiteral("file:") + path;
    auto stored = h.ingest->consume(s);
    if (!stored) return std::nullopt;
    return settle((*stored)->id);
  }
  std::optional<ClipboardItem> copyImage(const QByteArray& bytes) {
    ClipboardSnapshot s;
    s.contentType = ClipboardContentType::Image;
    s.content = bytes;
    s.contentHash = QStringLiteral("image:") + QString::number(qHash(bytes));
    // Ingest may return nothing yet and deliver the item later through its callback; this call
    // covers both ways, where a plain consume would look like a refusal.
    auto stored = h.consumeAndWait(s);
    if (!stored) return std::nullopt;
    return settle((*stored)->id);
  }
  // A copied image whose recognition has started and waits for release.
  std::optional<StoredClipboardItem> startHeldRecognition() {
    // Must be set before the snapshot is consumed, because the fake looks at it inside the call.
    // The fake counts the call before it blocks, so a count of 1 means recognition has begun and
    // cannot finish yet. The caller has to release the semaphore, or the queue will not become
    // idle.
    h.ocr->holdCalls = true;
    ClipboardSnapshot s;
    s.contentType = ClipboardContentType::Image;
    s.content = "pixels";
    s.contentHash = QStringLiteral("img");
    auto stored = h.ingest->consume(s);
    if (!waitUntil([&] { return h.ocr->calls == 1; })) return std::nullopt;
    return stored;
  }
  // A timeout is recorded as a failure but does not stop the test here, since a helper that
  // returns a value cannot use ASSERT. The fetch comes after the wait so that it sees the final
  // states.
  std::optional<ClipboardItem> settle(const QUuid& id) {
    EXPECT_TRUE(waitUntil([&] { return h.queue->isIdle(); }));
    return h.find(id);
  }
};

TEST_F(QueueTest, TextItemsNeedNothing) {
  auto stored = h.ingest->consume(h.text(QStringLiteral("plain")));
  auto item = settle((*stored)->id);
  EXPECT_EQ(item->fileTextExtractionStatusRaw, QStringLiteral("notNeeded"));
  EXPECT_EQ(item->ocrStatusRaw, QStringLiteral("notNeeded"));
  // No source type at all marks an item that recognition does not apply to; an image keeps its
  // source type even when recognition is switched off.
  EXPECT_EQ(item->ocrSourceTypeRaw, std::nullopt);
  EXPECT_EQ(h.ocr->calls, 0);
}

TEST_F(QueueTest, CopiedImagesAreRecognisedWithTheScaleLimit) {
  h.indexing.maxOCRImageSizeMB = 1;
  auto item = copyImage(QByteArray(1'100'000, 'i')); // over the limit: scaled, not skipped
  EXPECT_EQ(item->ocrStatusRaw, QStringLiteral("ready"));
  EXPECT_EQ(item->ocrText, QStringLiteral("recognised"));
  EXPECT_EQ(item->ocrSourceTypeRaw, QStringLiteral("image"));
  EXPECT_EQ(item->ocrExtractedAt, test::baseTime());
  // The setting of 1 MB arrives as 1,048,576 bytes. The picture has 1,100,000 bytes, 51,424 more,
  // and is still handed over together with the limit.
  EXPECT_EQ(h.ocr->lastMaxInputBytes, 1'048'576);

  h.indexing.enableOCRSearch = false;
  auto off = copyImage("other");
  EXPECT_EQ(off->ocrStatusRaw, QStringLiteral("notNeeded"));
  EXPECT_EQ(off->ocrSourceTypeRaw, QStringLiteral("image"));
  EXPECT_EQ(off->fileTextExtractionStatusRaw, QStringLiteral("notNeeded"));
}

TEST_F(QueueTest, FilesGetTheirStatesFromSizeAndKind) {
  const QString txt = h.dir.write(QStringLiteral("notes.txt"), "words");
  const QString pdf = h.dir.write(QStringLiteral("scan.pdf"), "%PDF");
  // 2,097,153 bytes, one byte more than the 2 MB limit set below, so this is the smallest size
  // above it.
  const QString bigImage =
      h.dir.write(QStringLiteral("big.png"), QByteArray(2 * 1'048'576 + 1, 'p'));
  const QString smallImage = h.dir.write(QStringLiteral("small.png"), "png");
  const QString folder = h.dir.file(QStringLiteral("folder"));
  QDir().mkpath(folder);
  h.indexing.maxOCRImageSizeMB = 2;

  auto text = copyFile(txt);
  EXPECT_EQ(text->fileTextExtractionStatusRaw, QStringLiteral("ready"));
  EXPECT_EQ(text->searchableFileText, QStringLiteral("file words"));
  EXPECT_EQ(text->searchableFileKind, QStringLiteral("Text"));

  auto scan = copyFile(pdf);
  EXPECT_EQ(scan->fileTextExtractionStatusRaw, QStringLiteral("ready"));
  EXPECT_EQ(scan->ocrStatusRaw, QStringLiteral("notNeeded"));
  EXPECT_EQ(scan->ocrSourceTypeRaw, QStringLiteral("pdf"));
  // A PDF that may be read starts with recognition pending behind the extraction. Here the
  // extraction finds text, so the state falls back to notNeeded without a call to the recogniser.
  EXPECT_EQ(h.ocr->calls, 0);

  EXPECT_EQ(copyFile(bigImage)->ocrStatusRaw, QStringLiteral("skipped"));
  auto small = copyFile(smallImage);
  EXPECT_EQ(small->ocrStatusRaw, QStringLiteral("ready"));
  // The fake records -1 when it gets no limit. That is also its starting value, so the ready state
  // above is what shows that a call took place.
  EXPECT_EQ(h.ocr->lastMaxInputBytes, -1); // a file is recognised as it is

  auto dir = copyFile(folder);
  EXPECT_EQ(dir->fileTextExtractionStatusRaw, QStringLiteral("notNeeded"));
  EXPECT_EQ(dir->searchableFileKind, std::nullopt);
  EXPECT_EQ(dir->ocrStatusRaw, QStringLiteral("notNeeded"));
  EXPECT_EQ(dir->ocrSourceTypeRaw, std::nullopt);
}

TEST_F(QueueTest, APdfWithoutTextIsRecognisedPageByPage) {
  // Makes the fake extractor return nothing for a PDF, which fails the file text and sends the
  // queue on to recognition with the page limit.
  h.extractor->pdfHasText = false;
  h.indexing.maxOCRPDFPageCount = 3;
  auto scan = copyFile(h.dir.write(QStringLiteral("scan.pdf"), "%PDF"));
  EXPECT_EQ(scan->fileTextExtractionStatusRaw, QStringLiteral("failed"));
  EXPECT_EQ(scan->searchableFileKind, QStringLiteral("PDF"));
  EXPECT_EQ(scan->ocrStatusRaw, QStringLiteral("ready"));
  EXPECT_EQ(scan->ocrText, QStringLiteral("page text"));
  EXPECT_EQ(scan->ocrSourceTypeRaw, QStringLiteral("pdf"));
  EXPECT_EQ(h.ocr->lastMaxPages, 3);

  h.ocr->pdfText.reset();
  // Another name gives another hash, so this is a new item and not the first scan again. Now both
  // extraction and recognition come back empty.
  auto blank = copyFile(h.dir.write(QStringLiteral("blank.pdf"), "%PDF blank"));
  EXPECT_EQ(blank->ocrStatusRaw, QStringLiteral("failed"));
  EXPECT_EQ(blank->ocrSourceTypeRaw, QStringLiteral("pdf"));
}

TEST_F(QueueTest, AMissingFileFailsAtOnce) {
  const QString path = h.dir.file(QStringLiteral("gone.pdf"));
  ClipboardSnapshot s;
  s.contentType = ClipboardContentType::File;
  s.filePath = path;
  // The bookmark is made for a path where no file was written. The snapshot is built by hand
  // because copyFile sets no bookmark.
  s.fileBookmarkData = makeFileBookmark(path);
  s.plainText = path;
  s.contentHash = QStringLiteral("gone");
  auto stored = h.ingest->consume(s);
  auto item = settle((*stored)->id);
  EXPECT_EQ(item->fileTextExtractionStatusRaw, QStringLiteral("failed"));
  EXPECT_EQ(item->searchableFileKind, std::nullopt);
  EXPECT_EQ(item->ocrStatusRaw, QStringLiteral("failed"));
  // The source type survives because it follows from the suffix and not from the contents, while
  // the kind is dropped with the missing file.
  EXPECT_EQ(item->ocrSourceTypeRaw, QStringLiteral("pdf"));
  EXPECT_EQ(h.extractor->calls, 0);
}

TEST_F(QueueTest, AnOutdatedResultNeverOverwritesANewerState) {
  auto stored = startHeldRecognition();
  ASSERT_TRUE(stored);
  // OCR search is turned off while the recognition runs: the re-index writes notNeeded.
  h.indexing.enableOCRSearch = false;
  h.queue->reindexEligibleFileItems();
  // The new state has to be in place before the release. If the held call were let go earlier, its
  // result could arrive first and there would be no outdated result to reject.
  ASSERT_TRUE(waitUntil(
      [&] { return h.find((*stored)->id)->ocrStatusRaw == QStringLiteral("notNeeded"); }));
  h.ocr->released.release();
  auto item = settle((*stored)->id);
  EXPECT_EQ(item->ocrStatusRaw, QStringLiteral("notNeeded"));
  EXPECT_EQ(item->ocrText, std::nullopt);
}

TEST_F(QueueTest, AnItemDeletedWhileRecognisedGetsNothing) {
  auto stored = startHeldRecognition();
  ASSERT_TRUE(stored);
  h.context->remove(*stored);
  // The deletion is saved while recognition is still held, so the result comes back to an item
  // that no longer exists.
  ASSERT_TRUE(h.context->save());
  h.ocr->released.release();
  EXPECT_TRUE(waitUntil([&] { return h.queue->isIdle(); }));
  EXPECT_TRUE(h.all().empty());
  // The late result must leave no unsaved edit in the context either, as a later save would write
  // it.
  EXPECT_FALSE(h.context->hasChanges());
}

// A copied image's bytes are read where it is recognised, never on the GUI thread: the queue's
// own (GUI-thread) context is of another, empty store, so a read there would find nothing and
// nothing would be recognised. An item gone before its turn is skipped without a write.
TEST(ClipboardIndexingQueueTest, ACopiedImageIsReadOffTheGuiThread) {
  ClipboardStoreFixture store, elsewhere;
  auto ocr = std::make_shared<FakeOcr>();
  // The hooks capture the settings and the save counter by reference. Both are declared before the
  // queue, so they are destroyed after it.
  IndexingSettings settings;
  int saves = 0;
  ClipboardIndexingQueue queue(*elsewhere.context, store.clock, ocr,
                               std::make_shared<FakeExtractor>(),
                               {[&] { return settings; },
                                [&] {
                                  ++saves;
                                  return true;
                                },
                                [] {}, store.container});
  ClipboardItemValues picture;
  picture.contentType = ClipboardContentType::Image;
  picture.content = "pixels of a large picture";
  auto kept = store.add(picture);
  picture.content = "pixels deleted before their turn";
  auto deleted = store.add(picture);
  queue.queueIndexing(kept);
  queue.queueIndexing(deleted);
  store.context->remove(deleted);
  ASSERT_TRUE(store.context->save());

  ASSERT_TRUE(waitUntil([&] { return queue.isIdle(); }));
  EXPECT_EQ(ocr->images(), QList<QByteArray>{"pixels of a large picture"});
  EXPECT_EQ(saves, 0); // the result's item is not in the queue's store: dropped unwritten
}

// The warm-up looks for what an earlier run left pending on a worker (the query may read the
// store for a while); an item this run is already working on is not started twice.
TEST_F(QueueTest, PendingItemsAreFoundOffTheGuiThreadAndQueuedAgain) {
  auto running = startHeldRecognition();
  ASSERT_TRUE(running);
  ClipboardItemValues left;
  left.contentType = ClipboardContentType::Image;
  left.content = "pixels left";
  // The item goes straight into the store as pending, without passing through ingest or the queue,
  // which is how an interrupted run would leave it.
  left.ocrStatus = OCRExtractionStatus::Pending;
  left.ocrSourceType = OCRSourceType::Image;
  auto stored = h.add(left);

  // The observer runs on whichever thread executes a statement, so the list needs a lock.
  std::mutex mutex;
  QList<QThread*> queryThreads;
  persistence::Database::setStatementObserverForTesting([&](const QString& sql) {
    std::lock_guard lock(mutex);
    if (sql.startsWith("SELECT t.ZID FROM ZCLIPBOARDITEM"))
      queryThreads << QThread::currentThread();
  });
  h.queue->requeuePendingItems();
  // Holding stays on, so each call uses up one permit: one for the running item and one for the
  // one found pending. Starting the running item twice would need a third permit and would raise
  // the call count to 3.
  h.ocr->released.release(2);
  auto item = settle(stored->id);
  // The observer is static and captures locals of this test, so it must be removed before they go
  // out of scope.
  persistence::Database::setStatementObserverForTesting(nullptr);

  ASSERT_EQ(queryThreads.size(), 1);
  EXPECT_NE(queryThreads.front(), QThread::currentThread());
  EXPECT_EQ(item->ocrStatusRaw, QStringLiteral("ready"));
  EXPECT_EQ(h.find((*running)->id)->ocrStatusRaw, QStringLiteral("ready"));
  EXPECT_EQ(h.ocr->calls, 2);
}

// A recognition that ran out of time (a busy machine) is not a picture without text: it is
// tried again, a bounded number of times in one run; when every try runs out the item is given
// up as one without text, so no picture stays pending for good.
TEST_F(QueueTest, RecognitionsThatRunOutOfTimeAreTriedAgain) {
  // Far more time-outs than there are tries, so the fake does not get to the point of answering.
  constexpr int always = 1000;
  const struct {
    const char* name;
    std::optional<QString> text;
    int timeOuts;
    const char* status;
    // Counts the first try as well, so a case that uses up the retries expects one call more than
    // the retry limit.
    int calls;
  } cases[] = {
      {"found text", QStringLiteral("recognised"), 0, "ready", 1},
      {"no text", std::nullopt, 0, "failed", 1},
      {"timed out, then found", QStringLiteral("recognised"), 1, "ready", 2},
      {"found on the last try", QStringLiteral("recognised"),
       ClipboardIndexingQueue::kMaxOcrTimeoutRetries, "ready",
       1 + ClipboardIndexingQueue::kMaxOcrTimeoutRetries},
      {"always times out", QStringLiteral("recognised"), always, "failed",
       1 + ClipboardIndexingQueue::kMaxOcrTimeoutRetries},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one harness, so the fake is reset for each of them before the copy starts
    // any work.
    h.ocr->calls = 0;
    h.ocr->imageText = c.text;
    h.ocr->timeOutsLeft = c.timeOuts;
    // The bytes come from the case name, which gives each case its own hash and so its own item.
    auto item = copyImage(QByteArray(c.name));
    ASSERT_TRUE(item);
    // The string_view makes this compare characters; two plain char pointers would compare
    // addresses.
    const bool ready = c.status == std::string_view("ready");
    EXPECT_EQ(item->ocrStatusRaw, QString::fromLatin1(c.status));
    EXPECT_EQ(item->ocrText, ready ? c.text : std::nullopt);
    EXPECT_EQ(h.ocr->calls, c.calls);
  }
}

} // namespace
} // namespace olvu
