/*
 * Exercises the thumbnail store from source image to JPEG file, memory cache and removal. Work is
 * queued on a pool, so tests wait for it and then run the event loop before they look at results
 * delivered to this thread. Several tests open a second store on the same folder, which starts
 * with an empty memory cache and sees only what is on disk. The later tests fix the order of
 * rendering, deletion and sweeping, because the outcome depends on which comes first. The LRU
 * cache is checked by itself at the end.
 */
#include "capture/thumbnail_store.h"

#include "capture/image_decoding.h"
#include "capture/image_fixture.h"
#include "capture/memory_fixture.h"
#include "capture/raster_image_encoding.h"
#include "foundation/parked_pool_fixture.h"
#include "foundation/worker_pool.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace olvu {
namespace {

// Each test gets its own temporary folder. The stores are locals of the test bodies, so they are
// destroyed before the folder member is.
class ThumbnailStoreTest : public ::testing::Test {
protected:
  QString folder() const { return dir_.file("olvu-thumbnails"); }
  // Generates and returns the thumbnail file's decoded image (null when there is none).
  QImage generate(ThumbnailStore& store, const QByteArray& bytes, const QString& path,
                  const QUuid& id) {
    // The order matters: queue the render, wait for the pool, then process the events that bring
    // results back to this thread. Only after that is the file looked up.
    store.generateThumbnailIfNeeded(bytes, path, id);
    store.waitForBackgroundWork();
    QCoreApplication::processEvents();
    if (!QFileInfo::exists(store.thumbnailPath(id))) return {};
    QFile f(store.thumbnailPath(id));
    f.open(QIODevice::ReadOnly);
    const QByteArray jpeg = f.readAll();
    // The type is read from the bytes, so a file that merely has a .jpg name would not pass.
    EXPECT_EQ(RasterImageEncoding::contentType(jpeg), QString("image/jpeg"));
    return ImageDecoding::decode(jpeg).value_or(QImage());
  }

  test::TempDir dir_;
};

TEST_F(ThumbnailStoreTest, RendersBoundedJpegs) {
  ThumbnailStore store(folder());
  // Four times the bound: scaling down does not depend on how much larger the source is.
  const QImage large = test::gradientImage(960, 720);
  struct Case {
    const char* label;
    QByteArray bytes;
    QSize expected;
  };
  // The longer side is bounded at 240 and the ratio is kept: 960 × 720 becomes 240 × 180.
  // Orientation 6 swaps the sides, so 480 × 240 is shown as 240 × 480 and becomes 120 × 240. An
  // image already within the bound is not enlarged.
  const QList<Case> cases = {
      {"large JPEG", test::encoded(large, "JPEG", 85), {240, 180}},
      {"large PNG", test::encoded(large, "PNG"), {240, 180}},
      {"large HEIC", *RasterImageEncoding::heicData(large, 0.85), {240, 180}},
      {"small image keeps its size", test::encoded(test::gradientImage(100, 50), "PNG"), {100, 50}},
      {"orientation tag", test::jpegWithOrientation(test::gradientImage(480, 240), 6), {120, 240}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh id for each case keeps a thumbnail of an earlier case from being taken for this one.
    EXPECT_EQ(generate(store, c.bytes, {}, QUuid::createUuid()).size(), c.expected);
  }
}

TEST_F(ThumbnailStoreTest, TransparencyBecomesWhite) {
  ThumbnailStore store(folder());
  const QImage thumb = generate(store, test::encoded(test::gradientImage(200, 100, true), "PNG"),
                                {}, QUuid::createUuid());
  ASSERT_FALSE(thumb.isNull());
  // At 200 × 100 the image is not scaled, so the pixel keeps its source position. JPEG has no
  // alpha channel and is lossy, hence a threshold just below 255 instead of exact white.
  const QColor left = thumb.pixelColor(20, 50);
  EXPECT_GT(left.red(), 245);
  EXPECT_GT(left.green(), 245);
  EXPECT_GT(left.blue(), 245);
}

TEST_F(ThumbnailStoreTest, SourcesAndPrivacy) {
  ThumbnailStore store(folder());
  const QString file = dir_.write("photo.png", test::encoded(test::gradientImage(480, 360), "PNG"));
  const QUuid fromFile = QUuid::createUuid();
  EXPECT_EQ(generate(store, {}, file, fromFile).size(), QSize(240, 180));
  EXPECT_TRUE(generate(store, {}, {}, QUuid::createUuid()).isNull()); // neither bytes nor file
  const QString fifo = dir_.file("pipe.png");
  // Opening a FIFO for reading normally blocks until a writer appears, and this one has none. A
  // store that opened it that way would hang in the wait inside generate().
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_TRUE(generate(store, {}, fifo, QUuid::createUuid()).isNull()); // never blocks
  EXPECT_TRUE(generate(store, "not an image", {}, QUuid::createUuid()).isNull());

  // Qt's permission flags are hexadecimal digits, not octal: 0x0070 covers the group and 0x0007
  // everyone else. Both must have no access to the folder or the file.
  EXPECT_EQ(QFileInfo(folder()).permissions() & 0x0077, 0);
  EXPECT_EQ(QFileInfo(store.thumbnailPath(fromFile)).permissions() & 0x0077, 0);
  EXPECT_TRUE(store.thumbnailPath(fromFile).endsWith(
      fromFile.toString(QUuid::WithoutBraces).toUpper() + ".jpg"));
}

TEST_F(ThumbnailStoreTest, ImageFilesAreDecodedScaledAsTheyAreRead) {
  ThumbnailStore store(folder());
  const QString sparse = dir_.write("sparse.png", {});
  ASSERT_TRUE(QFile::resize(sparse, qint64(500) << 20)); // 500 MB of nothing on disk
  struct Case {
    const char* label;
    QString path;
    QSize expected;
  };
  const QList<Case> cases = {
      {"500 MB sparse file", sparse, QSize(0, 0)}, // no image: no thumbnail
      {"60-megapixel PNG", dir_.write("large.png", test::pngBomb(8000, 7500)), {240, 225}},
      {"HEIC file",
       dir_.write("photo.heic",
                  *RasterImageEncoding::heicData(test::gradientImage(960, 720), 0.85)),
       {240, 180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QImage thumbnail;
    // Only the path is passed, so the measured growth includes reading the file as well as
    // decoding it.
    const std::optional<qint64> growth = test::peakMemoryGrowth(
        [&] { thumbnail = generate(store, {}, c.path, QUuid::createUuid()); });
    // A null QImage reports a size of 0 × 0, which is how the sparse file's case expects no
    // thumbnail.
    EXPECT_EQ(thumbnail.size(), c.expected);
    ASSERT_TRUE(growth.has_value());
    // 8000 × 7500 pixels at four bytes each would take 240 MB, so a full decode before scaling
    // would break this limit.
    EXPECT_LT(*growth, 64 << 20);
  }
}

TEST_F(ThumbnailStoreTest, FetchesFromMemoryThenDiskAndDeletes) {
  const QByteArray png = test::encoded(test::gradientImage(400, 300), "PNG");
  const QUuid a = QUuid::createUuid();
  const QUuid b = QUuid::createUuid();
  {
    ThumbnailStore store(folder());
    QImage fetched;
    store.generateAndFetch(png, {}, a, &store, [&](const QImage& image) { fetched = image; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fetched.isNull(); }, 10000));
    EXPECT_EQ(fetched.size(), QSize(240, 180));
    // The cost is the size of the pixels in bytes: 240 × 180 × 4 = 172,800.
    EXPECT_EQ(ThumbnailStore::memoryCost(fetched), 172800);
    // This second thumbnail shows later that deleting the first leaves others alone.
    generate(store, png, {}, b);
  }
  ThumbnailStore reopened(folder()); // empty memory cache: read back from disk
  // A separate flag is needed because a null image is also a valid answer: after the deletion
  // below, the callback still comes, with no image.
  bool called = false;
  QImage fromDisk;
  reopened.thumbnailAsync(a, &reopened, [&](const QImage& image) {
    called = true;
    fromDisk = image;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return called; }, 10000));
  EXPECT_EQ(fromDisk.size(), QSize(240, 180));

  // An id that has no thumbnail may be in the list; the others are still deleted.
  reopened.deleteThumbnails({a, QUuid::createUuid()});
  reopened.waitForBackgroundWork();
  EXPECT_FALSE(reopened.exists(a));
  EXPECT_TRUE(reopened.exists(b));
  called = false;
  reopened.thumbnailAsync(a, &reopened, [&](const QImage& image) {
    called = true;
    fromDisk = image;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return called; }, 10000));
  EXPECT_TRUE(fromDisk.isNull());

  reopened.deleteAllThumbnails();
  // The folder itself stays, only its contents go. Nothing is waited for here, so the files must
  // be gone when the call returns.
  EXPECT_TRUE(QFileInfo(folder()).isDir());
  EXPECT_TRUE(QDir(folder()).isEmpty());
}

TEST_F(ThumbnailStoreTest, DeletedFilesGoInTheBackgroundUnlessTheIdIsBackFirst) {
  const QByteArray png = test::encoded(test::gradientImage(400, 300), "PNG");
  using Use = std::function<void(ThumbnailStore&, const QUuid&)>;
  struct Case {
    const char* label;
    Use useAfterDeletion;
    bool fileSurvives;
  };
  // The last case supplies no source to render from, so the file survives only if asking for the
  // thumbnail calls off the pending removal.
  const QList<Case> cases = {
      {"deleted only", [](ThumbnailStore&, const QUuid&) {}, false},
      {"rendered again (undone deletion)",
       [&](ThumbnailStore& store, const QUuid& id) {
         store.generateThumbnailIfNeeded(png, {}, id);
       },
       true},
      {"card shown again",
       [](ThumbnailStore& store, const QUuid& id) {
         store.thumbnailAsync(id, &store, [](const QImage&) {});
       },
       true},
  };
  ThumbnailStore writer(folder());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QUuid id = QUuid::createUuid();
    ASSERT_FALSE(generate(writer, png, {}, id).isNull());
    test::ParkedPool parked; // outlives the store, drained before it goes
    // Nothing queued on the parked pool runs until drain(), so the id is used again before its
    // removal can run, whatever the machine's speed.
    ThumbnailStore store(folder(), nullptr, parked.pool);
    store.deleteThumbnails({id});
    EXPECT_TRUE(store.exists(id)); // not unlinked on this thread
    c.useAfterDeletion(store, id);
    parked.drain();
    QCoreApplication::processEvents();
    EXPECT_EQ(store.exists(id), c.fileSurvives);
  }
}

// A render started before its item's deletion and finishing after the deletion's removal ran
// leaves no file behind. The source is slow to decode, so the removal runs meanwhile.
TEST_F(ThumbnailStoreTest, ARenderFinishingAfterTheDeletionLeavesNoFile) {
  const QString source = dir_.file("slow.png");
  {
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::encoded(test::grainyImage(4000, 3000), "PNG"));
  }
  // Two threads let the removal run while the render still occupies the other one.
  WorkerPool pool({.name = QStringLiteral("thumbnails"), .maxThreads = 2});
  ThumbnailStore store(folder(), nullptr, pool);
  const QUuid id = QUuid::createUuid();
  store.generateThumbnailIfNeeded({}, source, id);
  // Gives the render time to start; a deletion before that would test a different order.
  QTest::qWait(20);
  store.deleteThumbnails({id});
  store.waitForBackgroundWork();
  QCoreApplication::processEvents();
  EXPECT_FALSE(store.exists(id));
  // The late render must not put its image into the memory cache either, or the deleted item would
  // still show a thumbnail.
  EXPECT_TRUE(store.memoryCachedThumbnail(id).isNull());
}

// The daily sweep removes the files of ids the store no longer has, and nothing else: not a
// stored item's, not one written after the ids were read, not a file the store did not name.
TEST_F(ThumbnailStoreTest, TheSweepRemovesOrphansOnly) {
  ThumbnailStore store(folder());
  const QByteArray png = test::encoded(test::gradientImage(40, 30), "PNG");
  const QUuid stored = QUuid::createUuid();
  const QUuid orphan = QUuid::createUuid();
  const QUuid newer = QUuid::createUuid();
  for (const QUuid& id : {stored, orphan})
    ASSERT_FALSE(generate(store, png, {}, id).isNull());
  // One second ahead, so that the two files just written count as older than the reading of the
  // ids.
  const QDateTime readAt = QDateTime::currentDateTimeUtc().addSecs(1);
  QFile strange(QDir(folder()).filePath("notes.jpg"));
  ASSERT_TRUE(strange.open(QIODevice::WriteOnly));
  strange.close();
  // The store names its files in upper case, so this lower-case name holds a valid id but is not
  // one of its own.
  const QString lowerCase = QDir(folder()).filePath(
      QUuid::createUuid().toString(QUuid::WithoutBraces).toLower() + ".jpg");
  QFile::copy(store.thumbnailPath(orphan), lowerCase);
  ASSERT_FALSE(generate(store, png, {}, newer).isNull());
  QFile newerFile(store.thumbnailPath(newer));
  ASSERT_TRUE(newerFile.open(QIODevice::ReadWrite));
  // The file time is set by hand to five seconds after the ids were read, which avoids sleeping in
  // the test.
  newerFile.setFileTime(readAt.addSecs(5), QFileDevice::FileModificationTime);
  newerFile.close();

  // The sweep asks the store about the ids the files name: the store's own names only.
  std::optional<QList<QUuid>> onDisk;
  store.thumbnailIdsOnDisk(&store, [&](const QList<QUuid>& ids) { onDisk = ids; });
  store.waitForBackgroundWork();
  QCoreApplication::processEvents();
  ASSERT_TRUE(onDisk.has_value());
  EXPECT_EQ(QSet<QUuid>(onDisk->begin(), onDisk->end()), (QSet<QUuid>{stored, orphan, newer}));

  // The newer id is not in the list of stored ids, so its file is spared by its time alone.
  store.removeOrphanThumbnails({stored}, readAt);
  store.waitForBackgroundWork();
  QCoreApplication::processEvents();
  EXPECT_TRUE(store.exists(stored));
  EXPECT_FALSE(store.exists(orphan));
  EXPECT_TRUE(store.exists(newer));
  EXPECT_TRUE(QFileInfo::exists(strange.fileName()));
  EXPECT_TRUE(QFileInfo::exists(lowerCase));
}

TEST(LruImageCache, CountAndCostLimits) {
  LruImageCache cache(2, 100);
  const QImage image(1, 1, QImage::Format_RGB32);
  cache.insert("a", image, 40);
  cache.insert("b", image, 40);
  EXPECT_FALSE(cache.object("a").isNull()); // a is now the most recent
  cache.insert("c", image, 10);             // count limit: b goes
  EXPECT_TRUE(cache.object("b").isNull());
  cache.insert("d", image, 90); // cost limit: the least recent (a) goes
  EXPECT_TRUE(cache.object("a").isNull());
  EXPECT_EQ(cache.count(), 2);
  // The cost limit is inclusive: c and d together cost 10 + 90 = 100 and both stay.
  EXPECT_EQ(cache.totalCost(), 100);
  cache.insert("huge", image, 101); // never fits
  EXPECT_TRUE(cache.object("huge").isNull());
}

} // namespace
} // namespace olvu
