/*
 * Checks the image files that are written to a paste folder so that an image item can be handed
 * out by path: their names, the write in the background, removal and the daily cleanup. Writes and
 * removals run on a worker pool, so the tests wait for the pool, or hold it back, before they look
 * at the folder. The fixture shares one image item, one temporary folder and a manual clock among
 * the steps of a test. A file is found either by the name made from the item's text and hash or,
 * once it has been handed out, by the item's id.
 */
#include "quickpaste/commands/materialized_image_files.h"

#include "capture/raster_image_encoding.h"
#include "foundation/manual_clock.h"
#include "foundation/parked_pool_fixture.h"
#include "foundation/preferences.h"
#include "foundation/worker_pool.h"
#include "quickpaste/commands/paste_file_folder.h"
#include "support/solid_image.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace olvu {
namespace {

class MaterializedImageFilesTest : public ::testing::Test {
protected:
  MaterializedImageFilesTest() {
    image.setContentType(ClipboardContentType::Image);
    image.content = test::solidPngBytes(8, 6);
    image.plainText = QStringLiteral("shot");
    // The first eight characters go into the file name, so with the text above this image is
    // shot_01234567.png throughout.
    image.contentHash = QStringLiteral("0123456789abcdef");
    // Ten minutes before midnight in local time, so that a small step of the clock crosses into
    // the next day.
    clock.setNow(QDateTime(QDate(2026, 3, 1), QTime(23, 50)).toUTC());
  }
  QString folder() const { return dir.file(QLatin1String(PasteFileFolder::kFolderName)); }
  // Puts a one-byte file into the paste folder with a chosen modification time, which is what the
  // daily cleanup goes by.
  QString writeAged(const QString& name, const QDateTime& modified) {
    PasteFileFolder::ensure(dir.path());
    const QString path = QDir(folder()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.flush(); // a write still buffered would renew the time when the file closes
    file.setFileTime(modified, QFileDevice::FileModificationTime);
    return path;
  }

  test::TempDir dir;
  ManualClock clock;
  std::unique_ptr<Preferences> defaults = Preferences::makePrivate();
  MaterializedImageFiles files{dir.path(), clock, *defaults};
  ClipboardItem image;
};

TEST_F(MaterializedImageFilesTest, FileNames) {
  // The stem is cut after 40 characters, and an emoji counts as one although a QString stores it
  // in two units. In the last row 39 letters and one emoji are kept, 41 units in all, so the cut
  // never splits a pair.
  const struct {
    QString text;
    QString stem;
  } rows[] = {
      {QStringLiteral("  "), QStringLiteral("screenshot")},
      {QStringLiteral("a·b/c"), QStringLiteral("a_b_c")},
      {QString(45, QLatin1Char('x')), QString(40, QLatin1Char('x'))},
      {QString(39, QLatin1Char('x')) + QStringLiteral("😀😀"),
       QString(39, QLatin1Char('x')) + QStringLiteral("😀")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text.toStdString());
    EXPECT_EQ(MaterializedImageFiles::sanitizedFileStem(row.text), row.stem);
  }
  EXPECT_EQ(MaterializedImageFiles::primaryFileName({}, image.contentHash),
            QStringLiteral("screenshot_01234567.png"));
}

TEST_F(MaterializedImageFilesTest, FirstAskStartsTheWriteAndALaterAskFindsIt) {
  EXPECT_FALSE(files.existingPath(image));
  files.prewarm(image);
  // The id is marked as being written as soon as prewarm returns, without waiting for a worker to
  // start.
  EXPECT_TRUE(files.isWriting(image.id));
  ASSERT_TRUE(test::waitUntil([&] { return !files.isWriting(image.id); }));
  const auto path = files.existingPath(image);
  ASSERT_TRUE(path);
  EXPECT_EQ(QFileInfo(*path).fileName(), QStringLiteral("shot_01234567.png"));
  EXPECT_EQ(QImage(*path).size(), QSize(8, 6));
  files.removeArtifacts(image);
  // The file is deleted on a worker, so checking before the pool is idle could still find it.
  workerPool().waitForIdle();
  EXPECT_FALSE(QFile::exists(*path));
}

TEST_F(MaterializedImageFilesTest, CancelledWriteLeavesNoFile) {
  // The flag is set before the write begins, so the direct call has to give up and return nothing.
  std::atomic<bool> cancelled{true};
  EXPECT_FALSE(MaterializedImageFiles::writePng(folder(), image.content, image.plainText,
                                                image.contentHash, cancelled));
  files.prewarm(image);
  files.removeArtifacts(image);
  workerPool().waitForIdle();
  // The condition is never true, so this is a plain pause of 50 ms in which anything that follows
  // the worker's end can still arrive.
  test::waitUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_FALSE(files.existingPath(image));
  EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

// The part of an id that shows in a file name when an item has neither text nor hash, as in
// screenshot__ followed by these six characters.
QString idPrefix(const QUuid& id) {
  return id.toString(QUuid::WithoutBraces).left(6);
}

TEST_F(MaterializedImageFilesTest, APruningPassRemovesWhatItemByItemRemovalDid) {
  // Deleted by a pruning pass, which knows ids and kinds only: the image written this run, an
  // image that was not, and a text.
  ClipboardItem unwritten = image;
  unwritten.id = QUuid::createUuid();
  ClipboardItem text;
  text.plainText = QStringLiteral("note");
  const QStringList names{QStringLiteral("shot_01234567.png"),
                          QStringLiteral("screenshot_.png"),
                          "screenshot__" + idPrefix(image.id) + ".png",
                          "screenshot__" + idPrefix(unwritten.id) + ".png",
                          "screenshot__" + idPrefix(text.id) + ".png",
                          QStringLiteral("other_89abcdef.png")};
  // Both ways of removing must leave the same two files: the one named after the text item,
  // because that item is no image, and the unrelated one.
  for (const bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "one batch" : "item by item");
    test::TempDir root;
    // A new object for each way, because files known by id from the first round would change the
    // second.
    MaterializedImageFiles removing{root.path(), clock, *defaults};
    const QDir paste(root.file(QLatin1String(PasteFileFolder::kFolderName)));
    PasteFileFolder::ensure(root.path());
    for (const QString& name : names) {
      QFile file(paste.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The pass below gives just an id and a kind, from which shot_01234567.png cannot be worked
    // out. This lookup ties the name to the id, and without it that file would stay.
    ASSERT_TRUE(removing.existingPath(image)); // now known by its id
    if (batch) {
      // The first list holds the deleted ids, the second those among them that are images.
      removing.removeArtifacts({image.id, unwritten.id, text.id}, {image.id, unwritten.id});
    } else {
      for (const ClipboardItem* item : {&image, &unwritten, &text}) {
        // Carries what a pruning pass knows and nothing more: text and hash stay empty.
        ClipboardItem doomed;
        doomed.id = item->id;
        doomed.setContentType(item->contentType());
        removing.removeArtifacts(doomed);
      }
    }
    workerPool().waitForIdle();
    EXPECT_EQ(paste.entryList(QDir::Files, QDir::Name),
              (QStringList{"other_89abcdef.png", "screenshot__" + idPrefix(text.id) + ".png"}));
  }
}

TEST_F(MaterializedImageFilesTest, RemovalRunsOnAWorkerAndSparesAnItemAskedForAgain) {
  // Work given to this pool waits until drain, which leaves room to undo a deletion between the
  // request and its run.
  test::ParkedPool parked;
  MaterializedImageFiles held{dir.path(), clock, *defaults, nullptr, parked.pool};
  ClipboardItem restored = image;
  restored.id = QUuid::createUuid();
  restored.contentHash = QStringLiteral("fedcba9876543210");
  const QString shot = writeAged("shot_01234567.png", QDateTime::currentDateTimeUtc());
  const QString kept = writeAged("shot_fedcba98.png", QDateTime::currentDateTimeUtc());
  EXPECT_EQ(held.existingPath(image), shot);
  EXPECT_EQ(held.existingPath(restored), kept);

  held.removeArtifacts({image.id, restored.id}, {image.id, restored.id});
  // Nothing was removed on this thread.
  EXPECT_TRUE(QFile::exists(shot));
  EXPECT_TRUE(QFile::exists(kept));
  // One deletion is undone before the removal ran: the file handed out again stays.
  EXPECT_EQ(held.existingPath(restored), kept);
  parked.drain();
  EXPECT_FALSE(QFile::exists(shot));
  EXPECT_TRUE(QFile::exists(kept));
}

TEST_F(MaterializedImageFilesTest, DailyCleanupAfterMidnight) {
  // Noon of the first and five past midnight on the second: the files are told apart by calendar
  // day, not by an age of 24 hours.
  const QDateTime yesterday = QDateTime(QDate(2026, 3, 1), QTime(12, 0));
  const QDateTime today = QDateTime(QDate(2026, 3, 2), QTime(0, 5));
  const QString oldPng = writeAged("old.png", yesterday);
  // The capital letters check that the ending is compared without regard to case. The text file
  // beside it is just as old and must stay.
  const QString oldHeic = writeAged("paste.HEIC", yesterday);
  const QString oldText = writeAged("note.txt", yesterday);
  const QString newPng = writeAged("new.png", today);
  const QString handedOut = writeAged("shot_01234567.png", yesterday);
  files.runDailyCleanupIfNeeded(); // 23:50 on the first: first run, nothing older than its day
  workerPool().waitForIdle();
  EXPECT_TRUE(QFile::exists(oldPng));
  clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(0, 10)).toUTC());
  // Has to come before the cleanup: the file is dated yesterday and would go with the other old
  // images if it were not handed out first.
  ASSERT_TRUE(files.existingPath(image)); // renews its modification time
  files.runDailyCleanupIfNeeded();
  workerPool().waitForIdle();
  EXPECT_FALSE(QFile::exists(oldPng));
  EXPECT_FALSE(QFile::exists(oldHeic));
  EXPECT_TRUE(QFile::exists(oldText));
  EXPECT_TRUE(QFile::exists(newPng));
  EXPECT_TRUE(QFile::exists(handedOut));
  writeAged("late.png", yesterday);
  files.runDailyCleanupIfNeeded(); // the same day: not again
  workerPool().waitForIdle();
  EXPECT_TRUE(QFile::exists(QDir(folder()).filePath("late.png")));
}

TEST_F(MaterializedImageFilesTest, DownloadType) {
  const auto heic = RasterImageEncoding::heicData(test::solidImage(4, 4), 0.85);
  ASSERT_TRUE(heic);
  // The ending of the path decides first, even against the bytes: HEIC data under a .jpg name is
  // image/jpeg. Without a path the bytes decide, and where neither says anything the answer is
  // image/png.
  const struct {
    std::optional<QString> path;
    QByteArray data;
    QString type;
  } rows[] = {
      {QStringLiteral("/x/photo.jpg"), *heic, QStringLiteral("image/jpeg")},
      {std::nullopt, *heic, QStringLiteral("image/heic")},
      {QStringLiteral("/x/noext"), "junk", QStringLiteral("image/png")},
  };
  for (const auto& row : rows)
    EXPECT_EQ(MaterializedImageFiles::downloadContentType(row.path, row.data), row.type);
}

} // namespace
} // namespace olvu
