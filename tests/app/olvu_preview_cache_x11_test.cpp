// A copied file gets a preview copy in the cache as soon as its item is stored; what is not a
// regular file of a sensible size, and what is not a file, gets none.
#include "olvu_process_fixture.h"

#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QUrl>

#include <sys/stat.h>

namespace olvu {
namespace {

using test::OlvuProcessTest;

class OlvuPreviewCacheTest : public OlvuProcessTest {
protected:
  QString storePath() const {
    return home_.file("data/com.brinmoor.olvu/OlvuStores/clipboard-local.store");
  }
  QString previewFolder() const {
    return home_.file("cache/com.brinmoor.olvu/olvu-quicklook-preview");
  }
  qsizetype rowCount() const {
    return test::runTool("sqlite3",
                         {"-readonly", storePath(), "SELECT COUNT(*) FROM ZCLIPBOARDITEM"})
        .toLongLong();
  }
  // Copies `bytes` as another client would and waits until the store holds `rows` items.
  bool copyAndWait(const QString& type, const QByteArray& bytes, qsizetype rows) {
    test::xclipIn(type, bytes);
    return test::waitUntil([&] { return rowCount() >= rows; }, std::chrono::seconds(20),
                           std::chrono::milliseconds(100));
  }
  static QByteArray uriList(const QString& path) {
    return QUrl::fromLocalFile(path).toEncoded() + "\r\n";
  }
  QStringList previewFiles() const {
    return QDir(previewFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  }
};

mode_t modeOf(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_mode & 0777;
}

TEST_F(OlvuPreviewCacheTest, AStoredFileCopyGetsItsPreviewCopyAndOthersGetNone) {
  QByteArray photo(300'000, Qt::Uninitialized);
  QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(photo.data()), photo.size() / 4);
  const QString photoPath = home_.write("pictures/holiday.jpg", photo);
  const QString folderPath = home_.file("pictures/album");
  ASSERT_TRUE(QDir().mkpath(folderPath));
  const QString fifoPath = home_.file("pictures/pipe.txt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifoPath).constData(), 0600), 0);
  const QString bigPath = home_.file("pictures/big.mov");
  {
    QFile big(bigPath);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(65 * qint64(1 << 20)));
  }

  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  ASSERT_TRUE(copyAndWait("text/uri-list", uriList(photoPath), 1));
  const QString hash = QString::fromLatin1(
      QCryptographicHash::hash(photoPath.toUtf8(), QCryptographicHash::Md5).toHex());
  const QString copy = previewFolder() + "/file-" + hash + ".jpg";
  ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(copy); }, std::chrono::seconds(1)))
      << previewFiles().join(' ').toStdString();
  QFile copied(copy);
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
  EXPECT_EQ(copied.readAll(), photo);
  EXPECT_EQ(modeOf(copy), 0600u);
  EXPECT_EQ(modeOf(previewFolder()), 0700u);

  // Each of these is stored as an item (capture goes on) and leaves the folder as it was.
  qsizetype rows = 1;
  for (const auto& [type, bytes] :
       {std::pair{QStringLiteral("text/uri-list"), uriList(folderPath)},
        std::pair{QStringLiteral("text/uri-list"), uriList(fifoPath)},
        std::pair{QStringLiteral("text/uri-list"), uriList(bigPath)},
        std::pair{QStringLiteral("UTF8_STRING"), QByteArray("just some text")}}) {
    SCOPED_TRACE(bytes.toStdString());
    ASSERT_TRUE(copyAndWait(type, bytes, ++rows))
        << olvu.state() << rowCount() << olvu.readAllStandardError().toStdString()
        << olvu.readAllStandardOutput().toStdString();
  }
  // The last copy was stored after the others were handled: any copy would be there by now.
  EXPECT_EQ(previewFiles(), QStringList({"CACHEDIR.TAG", "file-" + hash + ".jpg"}));
  quitCleanly(olvu);
}

} // namespace
} // namespace olvu
