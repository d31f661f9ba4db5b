/*
 * Loads real files of several kinds through FilePreviewContent::load and checks the kind, size and
 * name reported for each. The table pairs names with contents that do not match them, such as a
 * text called fake.png, so the kind has to come from what the file holds. Afterwards the long
 * text, the accented text and the large picture are loaded again to check the content itself.
 */
#include "preview/file_preview_content.h"

#include "support/solid_image.h"
#include "support/temp_dir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace olvu {
namespace {

using Kind = FilePreviewContent::Kind;

TEST(FilePreviewContentTest, EachFileIsShownByWhatItHolds) {
  test::TempDir temp;
  const QString pdf = temp.file(QStringLiteral("letter.pdf"));
  {
    // The painter and writer must be gone before the file is used: the PDF is complete only then,
    // and its size is read for the table below.
    QPdfWriter writer(pdf);
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("Dear reader"));
  }
  const QString folder = temp.file(QStringLiteral("Album"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // A pipe named like a text file: nobody writes to it, so a plain blocking open for reading would
  // hang the test.
  const QString fifo = temp.file(QStringLiteral("pipe.txt"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // The size reported must be the whole 300'000 bytes even though the text kept stops at
  // kMaxTextBytes.
  QByteArray longText(300'000, 'a');

  struct Case {
    QString path;
    Kind kind;
    qint64 size; // -1: none known
  };
  const QByteArray picture = test::solidPngBytes(3000, 1500, Qt::green);
  for (const Case& c : {
           Case{temp.write(QStringLiteral("notes.txt"), "caf\xc3\xa9\n"), Kind::Text, 6},
           Case{temp.write(QStringLiteral("long.txt"), longText), Kind::Text, 300'000},
           Case{temp.write(QStringLiteral("photo.png"), picture), Kind::Image, picture.size()},
           Case{temp.write(QStringLiteral("fake.png"), "not a picture"), Kind::Details, 13},
           Case{pdf, Kind::Image, QFileInfo(pdf).size()},
           Case{temp.write(QStringLiteral("data.bin"), QByteArray(64, '\0')), Kind::Details, 64},
           Case{folder, Kind::Details, -1},
           Case{fifo, Kind::Details, -1},
       }) {
    SCOPED_TRACE(c.path.toStdString());
    const FilePreviewContent content = FilePreviewContent::load(c.path);
    EXPECT_EQ(content.kind, c.kind);
    EXPECT_EQ(content.size, c.size);
    EXPECT_EQ(content.name, QFileInfo(c.path).fileName());
    EXPECT_FALSE(content.kindText.isEmpty());
    EXPECT_EQ(content.isFolder, c.path == folder);
    if (c.kind == Kind::Image) {
      EXPECT_LE(std::max(content.image.width(), content.image.height()),
                FilePreviewContent::kMaxPictureSide);
    }
  }
  // Text is read only up to its bound.
  EXPECT_EQ(FilePreviewContent::load(temp.file(QStringLiteral("long.txt"))).text.size(),
            FilePreviewContent::kMaxTextBytes);
  EXPECT_EQ(FilePreviewContent::load(temp.file(QStringLiteral("notes.txt"))).text,
            QStringLiteral("caf\u00e9\n"));
  // Both sides shrink by the same factor: 3000 becomes 2048 and 1500 * 2048 / 3000 is 1024.
  EXPECT_EQ(FilePreviewContent::load(temp.file(QStringLiteral("photo.png"))).image.size(),
            QSize(2048, 1024));
}

} // namespace
} // namespace olvu
