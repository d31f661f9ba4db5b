/*
 * Drives QuickPasteItemDownloads from a clipboard item to the saved file: which name and MIME type
 * the save panel is offered, which bytes reach the chosen path, and what is signalled when a save
 * fails. A rig wires the class to a scripted panel, a one-thread worker pool and a temporary
 * directory. Its hooks write lock changes into the panel and failure signals into one ordered
 * event list. Since the write happens on the pool, the tests save through the rig's save(), which
 * waits for saveFinished, before they read the file back.
 */
#include "capture/raster_image_encoding.h"
#include "foundation/worker_pool.h"
#include "quickpaste/data/quick_paste_item_downloads.h"
#include "quickpaste/data/quick_paste_save_panel.h"
#include "support/solid_image.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace olvu {
namespace {

// Answers at once with the preset path and keeps each request; an empty answer stands for a dialog
// closed without a choice. The lock flag is copied inside run(), because it has been cleared again
// by the time save() returns.
class FakeSavePanel final : public QuickPasteSavePanel {
public:
  std::optional<QString> run(const Request& request) override {
    requests << request;
    lockedWhileOpen = locked;
    return answer;
  }
  QList<Request> requests;
  std::optional<QString> answer;
  bool locked = false;
  bool lockedWhileOpen = false;
};

struct DownloadRig {
  DownloadRig() {
    // The hooks point into this rig and capture this, so a rig has to stay where it was built.
    downloads = std::make_unique<QuickPasteItemDownloads>(QuickPasteItemDownloads::Hooks{
        .savePanel = &panel,
        .pool = &pool,
        .beep = [this] { events << "beep"; },
        .setInteractionLocked = [this](bool locked) { panel.locked = locked; },
        .activateApplication = nullptr,
        .showDownloadFailed = [this] { events << "banner"; },
        .previewImage = [this](const ClipboardItem&) { return preview; }});
  }
  // Runs a save to its end (the write or copy happens on a worker).
  void save(const ClipboardItem& item) {
    // The spy must exist before the call, or a saveFinished sent during it would be missed.
    QSignalSpy finished(downloads.get(), &QuickPasteItemDownloads::saveFinished);
    const qsizetype requestsBefore = panel.requests.size();
    downloads->downloadQuickPasteItem(item);
    const bool dialogShown = panel.requests.size() > requestsBefore;
    // A save refused before the dialog is not waited for. A dialog closed without an answer is, so
    // cancelling has to end in saveFinished too. The ASSERT leaves only save(); the calling test
    // runs on.
    if (dialogShown && finished.isEmpty()) {
      ASSERT_TRUE(finished.wait(5000));
    }
  }
  QString write(const QString& name, const QByteArray& bytes) {
    QFile file(dir.file(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }
  // A missing or unreadable file reads as empty, so only a comparison with non-empty bytes proves
  // that something was saved.
  static QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  test::TempDir dir;
  WorkerPool pool{{.name = QStringLiteral("downloads"), .maxThreads = 1}};
  FakeSavePanel panel;
  // Used for an image item whose own bytes are missing; its 4 x 4 size tells it apart from the 16
  // x 12 test picture.
  std::optional<QImage> preview = test::solidImage(4, 4);
  QStringList events;
  // Declared last and so destroyed first, while the panel, pool and events its hooks refer to
  // still exist.
  std::unique_ptr<QuickPasteItemDownloads> downloads;
};

ClipboardItem imageItem(const QByteArray& content) {
  ClipboardItem item;
  // The last eight digits of the id, 00000001, become the Image-00000001 of the suggested name.
  item.id = QUuid(QStringLiteral("{0a1b2c3d-0000-0000-0000-000000000001}"));
  item.setContentType(ClipboardContentType::Image);
  item.content = content;
  return item;
}

ClipboardItem fileItem(const QString& path) {
  ClipboardItem item;
  item.setContentType(ClipboardContentType::File);
  item.filePath = path;
  item.content = path.toUtf8();
  return item;
}

// A picture is saved in the format it was copied in where its bytes are kept; the HEIC the
// store compressed it to, which many viewers cannot open, is saved as PNG of the full picture.
TEST(QuickPasteItemDownloads, AStoredImageIsSavedInItsCopiedFormatOrAsPng) {
  const QImage picture = test::solidImage(16, 12);
  const QByteArray heic = RasterImageEncoding::heicData(picture, 0.85).value();
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPEG"));
  }
  // HEIC comes out as PNG at its full 16 x 12, PNG and JPEG keep their format, and empty content
  // falls back to the rig's 4 x 4 preview.
  struct Case {
    QByteArray content;
    QString name, mime;
    QSize savedSize;
  } cases[] = {{heic, "Image-00000001.png", "image/png", {16, 12}},
               {test::solidPngBytes(4, 4), "Image-00000001.png", "image/png", {4, 4}},
               {jpeg, "Image-00000001.jpg", "image/jpeg", {16, 12}},
               {QByteArray(), "Image-00000001.png", "image/png", {4, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mime.toStdString() + " " + c.name.toStdString());
    DownloadRig rig;
    rig.panel.answer = rig.dir.file(QStringLiteral("saved"));
    rig.save(imageItem(c.content));
    ASSERT_EQ(rig.panel.requests.size(), 1);
    EXPECT_EQ(rig.panel.requests[0].suggestedName, c.name);
    EXPECT_EQ(rig.panel.requests[0].mimeType, c.mime);
    // The interaction lock must cover the whole time the dialog is open and be released
    // afterwards.
    EXPECT_TRUE(rig.panel.lockedWhileOpen);
    EXPECT_FALSE(rig.panel.locked);
    const QByteArray saved = DownloadRig::read(*rig.panel.answer);
    EXPECT_EQ(RasterImageEncoding::contentType(saved), c.mime);
    EXPECT_EQ(QImage::fromData(saved).size(), c.savedSize);
    // Only the JPEG and PNG rows are compared byte for byte. The HEIC and empty rows are encoded
    // anew as PNG, so for them the type and size checks above have to do.
    if (c.mime != "image/png" || c.content.startsWith("\x89PNG")) {
      EXPECT_EQ(saved, c.content);
    }
  }
}

// Item ids are time-ordered: two pictures copied within the same minute share their first
// characters, never their last.
TEST(QuickPasteItemDownloads, PicturesCopiedTogetherGetDifferentNames) {
  QStringList names;
  for (const char* id :
       {"{019b2f3a-5c10-7000-8000-4e21a0b3c9d1}", "{019b2f3a-5c11-7000-9000-77f0e2d4a801}"}) {
    ClipboardItem item = imageItem(test::solidPngBytes(4, 4));
    item.id = QUuid(QString::fromLatin1(id));
    names << QuickPasteItemDownloads::suggestedDownloadFileName(item);
  }
  // The name takes the last eight hex digits in upper case: 4e21a0b3c9d1 gives A0B3C9D1.
  EXPECT_EQ(names, (QStringList{"Image-A0B3C9D1.png", "Image-E2D4A801.png"}));
}

TEST(QuickPasteItemDownloads, AnImageOfAFileIsSavedAsThatFile) {
  DownloadRig rig;
  // These bytes are no real JPEG, so the image/jpeg expected below can only come from the file
  // name. The item also holds a valid PNG, which must lose to the file.
  const QString photo = rig.write(QStringLiteral("photo.jpg"), "jpeg bytes");
  ClipboardItem item = imageItem(test::solidPngBytes(2, 2));
  item.filePath = photo;
  rig.panel.answer = rig.dir.file(QStringLiteral("copy.jpg"));
  rig.save(item);
  EXPECT_EQ(rig.panel.requests.value(0).suggestedName, "photo.jpg");
  EXPECT_EQ(rig.panel.requests.value(0).mimeType, "image/jpeg");
  EXPECT_EQ(DownloadRig::read(*rig.panel.answer), "jpeg bytes");
}

TEST(QuickPasteItemDownloads, WhatCannotBeSavedSaysSoWithoutADialog) {
  DownloadRig rig;
  // Without the preview, an image item with no bytes has nothing left to save.
  rig.preview.reset();
  rig.save(imageItem(QByteArray()));
  ClipboardItem text;
  text.plainText = QStringLiteral("hello");
  rig.save(text);
  rig.save(fileItem(rig.dir.file(QStringLiteral("gone.txt"))));
  EXPECT_TRUE(rig.panel.requests.isEmpty());
  // The whole list is compared, so an additional beep or banner from one of the three saves fails
  // the test just as a lacking one does.
  EXPECT_EQ(rig.events, (QStringList{"beep", "banner"}));
}

TEST(QuickPasteItemDownloads, FileCopiesReplaceOnlyWhenTheCopyCompleted) {
  // A FIFO exists under its path, so the dialog still opens, but it cannot be copied like a
  // regular file. Unlike a file with its read permission removed, it behaves the same when the
  // tests run as root.
  enum class Source { Readable, Fifo };
  struct Case {
    const char* name;
    Source source;
    bool ontoItself;
    QByteArray destinationAfter;
    QStringList events;
  } cases[] = {
      {"over an existing file", Source::Readable, false, "new", {}},
      {"onto itself", Source::Readable, true, "new", {}},
      {"unreadable source", Source::Fifo, false, "old", {"banner"}},
  };
  for (const Case& c : cases) {
    DownloadRig rig;
    QString source = rig.dir.file(QStringLiteral("report.txt"));
    if (c.source == Source::Readable)
      rig.write(QStringLiteral("report.txt"), "new");
    else
      ASSERT_EQ(mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    // When the source is its own destination, the copy must not empty the file before reading it;
    // "new" has to survive.
    const QString destination =
        c.ontoItself ? source : rig.write(QStringLiteral("existing.txt"), "old");
    rig.panel.answer = destination;
    rig.save(fileItem(source));
    EXPECT_EQ(rig.panel.requests.value(0).suggestedName, "report.txt") << c.name;
    EXPECT_EQ(DownloadRig::read(destination), c.destinationAfter) << c.name;
    EXPECT_EQ(rig.events, c.events) << c.name;
    // Looks for a leftover hidden partial copy. Hidden is needed for dot files to be listed, and
    // the filter's leading dot keeps existing.txt itself from matching.
    EXPECT_EQ(
        QDir(rig.dir.file(".")).entryList(QDir::Hidden | QDir::Files).filter(".existing").size(), 0)
        << c.name;
  }
}

TEST(QuickPasteItemDownloads, AFileWithoutExtensionAllowsAnyType) {
  DownloadRig rig;
  rig.panel.answer.reset();
  rig.save(fileItem(rig.write(QStringLiteral("Makefile"), "all:")));
  ASSERT_EQ(rig.panel.requests.size(), 1);
  // With no extension to go by, the request carries no MIME type. The lock is released after a
  // cancelled dialog as well.
  EXPECT_FALSE(rig.panel.requests[0].mimeType);
  EXPECT_FALSE(rig.panel.locked);
}

} // namespace
} // namespace olvu
