/*
 * Checks how preview files are written, reused and removed in a cache folder, with the work done
 * on a background worker. Text, link, code and image items get a file named after their id, while
 * copied files are named after their content hash, so removal by id leaves such a copy alone. The
 * fixture's preview() hides whether an answer came from the call itself or later through the
 * callback, and reports which it was through atOnce. Anything the worker does has to be awaited
 * with waitUntil or waitForBackgroundWork before the folder is examined.
 */
#include "preview/quick_look_preview_materializer.h"

#include "capture/raster_image_encoding.h"
#include "foundation/manual_clock.h"
#include "foundation/parked_pool_fixture.h"
#include "foundation/uuid_text.h"
#include "model/clipboard_item.h"
#include "platform/fake/fake_pasteboard.h"
#include "preview/preview_items_fixture.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace olvu {
namespace {

// A file that cannot be opened reads as empty, so a missing preview fails the comparison with its
// expected bytes instead of needing a check of its own.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class QuickLookPreviewMaterializerTest : public ::testing::Test {
protected:
  test::TempDir temp;
  ManualClock clock;
  // Declared after temp and clock because it is built from both; it is also destroyed before them,
  // while its folder still exists.
  QuickLookPreviewMaterializer materializer{
      temp.file(QLatin1String(PreviewCacheFolder::kFolderName)), clock};

  // The preview, waiting for the worker when it is not known at once.
  std::optional<QUrl> preview(const ClipboardItem& of, bool* atOnce = nullptr) {
    // Kept apart from the result, because an empty URL is a valid answer too: it means the item
    // has no preview.
    bool answered = false;
    std::optional<QUrl> later;
    const auto now = materializer.previewURL(of, [&](const std::optional<QUrl>& url) {
      answered = true;
      later = url;
    });
    if (atOnce) *atOnce = now.has_value();
    if (now) return now;
    EXPECT_TRUE(test::waitUntil([&] { return answered; }));
    return later;
  }
  QString cached(const QString& name) const {
    return materializer.cacheDirectory() + QLatin1Char('/') + name;
  }
};

TEST_F(QuickLookPreviewMaterializerTest, EachKindGetsItsPreviewFile) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  // A failed encoding becomes an empty array, and the assertion then stops the test before an
  // empty picture could pass for a preview problem.
  const QByteArray heic = RasterImageEncoding::heicData(image, 0.9).value_or(QByteArray());
  ASSERT_FALSE(heic.isEmpty());

  struct Case {
    const char* what;
    ClipboardItem of;
    const char* extension; // none: no preview
  };
  ClipboardItem text = test::previewItem(ClipboardContentType::Text, 1);
  text.plainText = QStringLiteral("h\u00e9llo");
  ClipboardItem link = test::previewItem(ClipboardContentType::Link, 2);
  link.plainText = QStringLiteral("https://example.com");
  ClipboardItem code = test::previewItem(ClipboardContentType::Code, 3);
  code.plainText = QStringLiteral("let x = 1");
  ClipboardItem picture = test::previewItem(ClipboardContentType::Image, 4);
  picture.content = heic;
  ClipboardItem empty = test::previewItem(ClipboardContentType::Text, 5);
  ClipboardItem broken = test::previewItem(ClipboardContentType::Image, 6);
  broken.content = "not an image";
  for (const Case& c :
       {Case{"text", text, ".txt"}, Case{"link", link, ".txt"}, Case{"code", code, ".swift"},
        Case{"HEIC image", picture, ".png"}, Case{"empty text", empty, nullptr},
        Case{"undecodable image", broken, nullptr}}) {
    SCOPED_TRACE(c.what);
    const auto url = preview(c.of);
    if (!c.extension) {
      EXPECT_FALSE(url);
      continue;
    }
    ASSERT_TRUE(url);
    // The name is the item's id plus an extension chosen by its kind, so code ends in .swift while
    // a link shares .txt with plain text.
    EXPECT_EQ(url->toLocalFile(), cached(uuidText(c.of.id) + QLatin1String(c.extension)));
    const QByteArray bytes = readAll(url->toLocalFile());
    // HEIC at quality 0.9 is lossy, so the pixels may differ slightly from the source; the size of
    // 4 by 3 is what must survive the conversion to PNG.
    if (c.of.contentType() == ClipboardContentType::Image)
      EXPECT_EQ(QImage::fromData(bytes, "PNG").size(), QSize(4, 3));
    else
      EXPECT_EQ(bytes, c.of.plainText.toUtf8());
    // Remembered: the next request answers at once.
    bool atOnce = false;
    EXPECT_EQ(preview(c.of, &atOnce), url);
    EXPECT_TRUE(atOnce);
  }
}

TEST_F(QuickLookPreviewMaterializerTest, FilesAreCopiedOnceAndShownFromTheCopy) {
  const QString source = temp.write(QStringLiteral("docs/report.pdf"), "%PDF-1.4 report");
  const ClipboardItem file = test::previewFileItem(source, 7);
  const auto copy = preview(file);
  ASSERT_TRUE(copy);
  // The hash comes from the item, where the fixture computed it from the path, not from the bytes
  // of the PDF. The extension is that of the source file.
  EXPECT_EQ(copy->toLocalFile(), cached("file-" + file.contentHash + ".pdf"));
  EXPECT_EQ(readAll(copy->toLocalFile()), QByteArray("%PDF-1.4 report"));

  // The copy serves even after the original is gone, at once.
  ASSERT_TRUE(QFile::remove(source));
  bool atOnce = false;
  EXPECT_EQ(preview(file, &atOnce), copy);
  EXPECT_TRUE(atOnce);
  // The static lookup gets nothing but the item and the folder, so it has to find the copy on disk
  // without the materializer's memory.
  EXPECT_EQ(QuickLookPreviewMaterializer::existingMaterializedFilePreviewURL(
                file, materializer.cacheDirectory()),
            copy);
}

TEST_F(QuickLookPreviewMaterializerTest, WhatIsNotCopiedIsShownInPlaceAndNotRemembered) {
  const QString folder = temp.file(QStringLiteral("folder"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString big = temp.file(QStringLiteral("big.bin"));
  {
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Growing the file by resize gives it a length of 65 MiB, 68157440 bytes, without the test
    // having to write that much data.
    ASSERT_TRUE(file.resize(65 * qint64(1 << 20)));
  }
  for (const QString& path : {folder, big}) {
    SCOPED_TRACE(path.toStdString());
    const ClipboardItem file = test::previewFileItem(path, 8);
    EXPECT_EQ(preview(file), QUrl::fromLocalFile(path));
    // Starts as true so that the false expected below must have been set by preview(): the second
    // request went through the worker again.
    bool atOnce = true;
    EXPECT_EQ(preview(file, &atOnce), QUrl::fromLocalFile(path));
    EXPECT_FALSE(atOnce);
  }
  // No copy was made: the folder holds its backup tag alone.
  EXPECT_EQ(QDir(materializer.cacheDirectory()).entryList(QDir::Files),
            QStringList{QStringLiteral("CACHEDIR.TAG")});
}

TEST_F(QuickLookPreviewMaterializerTest, ADeletedItemTakesItsOwnFilesButNotSharedCopies) {
  ClipboardItem text = test::previewItem(ClipboardContentType::Text, 9);
  text.plainText = QStringLiteral("secret");
  const auto url = preview(text);
  ASSERT_TRUE(url);
  const QString source = temp.write(QStringLiteral("a.txt"), "shared");
  const auto copy = preview(test::previewFileItem(source, 10));
  ASSERT_TRUE(copy);

  // The file item is built a second time just for its id, which depends on the number 10 alone.
  // Its copy is named by hash and could serve other items with the same content, so it has to
  // stay.
  materializer.removePreviewFiles({text.id, test::previewFileItem(source, 10).id});
  // Removal happens on the worker, so looking at the folder before it is idle could still find the
  // text file.
  materializer.waitForBackgroundWork();
  EXPECT_FALSE(QFileInfo::exists(url->toLocalFile()));
  EXPECT_TRUE(QFileInfo::exists(copy->toLocalFile()));
  // Forgotten: asked again, the preview is written anew rather than answered at once.
  bool atOnce = true;
  EXPECT_TRUE(preview(text, &atOnce));
  EXPECT_FALSE(atOnce);
}

TEST_F(QuickLookPreviewMaterializerTest, RemovalRunsOnTheWorkerAheadOfAPreviewAskedForAfter) {
  const auto textual = [](ClipboardContentType type, int n, const QString& text) {
    ClipboardItem item = test::previewItem(type, n);
    item.plainText = text;
    return item;
  };
  const ClipboardItem text = textual(ClipboardContentType::Text, 11, QStringLiteral("gone"));
  const ClipboardItem code = textual(ClipboardContentType::Code, 12, QStringLiteral("let x = 1"));
  const ClipboardItem kept = textual(ClipboardContentType::Text, 13, QStringLiteral("kept"));
  // Filled in loop order: 0 is the text, 1 the code and 2 the kept item, as the checks at the end
  // rely on.
  QStringList paths;
  for (const ClipboardItem& item : {text, code, kept}) {
    const auto url = preview(item);
    ASSERT_TRUE(url);
    paths << url->toLocalFile();
  }
  materializer.waitForBackgroundWork();

  test::ParkedPool parked;
  // A second materializer on the same folder, whose pool holds its tasks until drain(). It has no
  // memory of the previews made above, and its removal can be observed while still queued.
  QuickLookPreviewMaterializer held(materializer.cacheDirectory(), clock, nullptr, parked.pool);
  held.removePreviewFiles({text.id, code.id});
  for (const QString& path : paths)
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString(); // nothing removed here
  // The code item comes back (an undone deletion) before the removal ran.
  std::optional<QUrl> restored;
  // An empty return shows that the request was queued behind the removal. In the opposite order
  // the removal would delete the file just handed out in restored.
  EXPECT_FALSE(held.previewURL(code, [&](const std::optional<QUrl>& url) { restored = url; }));
  parked.drain();
  EXPECT_TRUE(test::waitUntil([&] { return restored.has_value(); }));
  EXPECT_EQ(restored, QUrl::fromLocalFile(paths[1]));
  EXPECT_FALSE(QFileInfo::exists(paths[0]));
  EXPECT_TRUE(QFileInfo::exists(paths[1]));
  EXPECT_TRUE(QFileInfo::exists(paths[2]));
}

TEST_F(QuickLookPreviewMaterializerTest, PrimingCopiesOnlyQualifyingFilesAndRefreshesTheCopy) {
  const QString source = temp.write(QStringLiteral("photo.jpg"), "first");
  const QString fifo = temp.file(QStringLiteral("pipe.txt"));
  // Opening a pipe for reading can block until someone writes to it, so a copy attempted here
  // could hang the worker. It must be refused although its name looks like a text file.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // One fixed hash serves all the cases and the second priming, so the copy keeps its name while
  // the source changes.
  const QString hash = QStringLiteral("0123456789abcdef0123456789abcdef");

  struct Case {
    QString source;
    bool copied;
  };
  for (const Case& c : {Case{source, true}, Case{fifo, false}, Case{temp.path(), false}}) {
    SCOPED_TRACE(c.source.toStdString());
    bool answered = false;
    std::optional<QUrl> result;
    // The callback is expected for refused sources too, then with an empty URL, which is why
    // answered is tracked separately from the result.
    materializer.primeFilePreviewCacheIfPossible(c.source, hash,
                                                 [&](const std::optional<QUrl>& url) {
                                                   answered = true;
                                                   result = url;
                                                 });
    ASSERT_TRUE(test::waitUntil([&] { return answered; }));
    EXPECT_EQ(result.has_value(), c.copied);
  }
  // Priming again replaces the copy with the file as it is now.
  ASSERT_TRUE(QFile::remove(source));
  temp.write(QStringLiteral("photo.jpg"), "second");
  // The copy named by this hash already exists with the text "first"; priming that skipped
  // existing copies would leave it stale.
  materializer.primeFilePreviewCacheIfPossible(source, hash);
  materializer.waitForBackgroundWork();
  EXPECT_EQ(readAll(cached("file-" + hash + ".jpg")), QByteArray("second"));
  // Nothing has been put on this pasteboard, so there is no file to prime from and the call
  // reports false.
  FakePasteboard pasteboard;
  EXPECT_FALSE(QuickLookPreviewMaterializer::primeFilePreviewCacheFromPasteboardIfPossible(
      pasteboard, QStringLiteral("photo.jpg"), hash));
}

// Without a usable cache folder the previews go to the system's temporary folder, which every
// user shares: to a folder named for this user, never to one name all users would meet.
TEST(QuickLookPreviewMaterializerPlace, WithoutACacheFolderTheTemporaryFolderIsTheUsersOwn) {
  test::TempDir temporary;
  const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME");
  // Points the cache home at a regular file, beneath which no folder can be created, and so forces
  // the fallback to the temporary folder.
  qputenv("XDG_CACHE_HOME", temporary.write(QStringLiteral("not-a-folder"), "x").toUtf8());
  qputenv("TMPDIR", temporary.path().toUtf8());
  const QString chosen = QuickLookPreviewMaterializer::defaultCacheDirectory();
  const QString temporaryOne = QuickLookPreviewMaterializer::temporaryCacheDirectory();
  // Both paths have been computed by now, so the environment is put back before the checks.
  qputenv("XDG_CACHE_HOME", cacheHome);
  qunsetenv("TMPDIR");

  // Ends in the effective user id, so user 1000 gets olvu-quicklook-preview-1000 below the
  // temporary folder.
  const QString own =
      temporary.path() + QStringLiteral("/olvu-quicklook-preview-") + QString::number(::geteuid());
  EXPECT_EQ(chosen, own);
  EXPECT_EQ(temporaryOne, own);
  EXPECT_TRUE(PreviewCacheFolder(chosen).prepare());
  EXPECT_TRUE(QFileInfo::exists(own + QStringLiteral("/CACHEDIR.TAG")));
  EXPECT_FALSE(QFileInfo::exists(temporary.file(QStringLiteral("CACHEDIR.TAG"))));
}

} // namespace
} // namespace olvu
