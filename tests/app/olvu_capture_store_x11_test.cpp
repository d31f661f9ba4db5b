// Copies made by other X clients end up in the running olvu's history store.
#include "olvu_process_fixture.h"

#include "foundation/persistence/model_context.h"
#include "model/blacklist_app.h"
#include "platform/x11_clipboard_owner_fixture.h"
#include "store/store_schema.h"
#include "support/solid_image.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QBuffer>
#include <QImage>
#include <QThread>
#include <QUrl>

#include <functional>

namespace olvu {
namespace {

using test::OlvuProcessTest;

class OlvuCaptureStoreTest : public OlvuProcessTest {
protected:
  void SetUp() override {
    OlvuProcessTest::SetUp();
    if (!IsSkipped()) seedLaterLaunch();
  }

  QString storePath() const {
    return home_.file("data/com.brinmoor.olvu/OlvuStores/clipboard-local.store");
  }

  // Rows of the live history as "type|plain text", oldest first, read with the sqlite3 tool
  // while olvu keeps the store open.
  QStringList rows() const {
    const QString out =
        test::runTool("sqlite3", {"-readonly", storePath(),
                                  "SELECT ZCONTENTTYPERAW || '|' || ZPLAINTEXT FROM ZCLIPBOARDITEM "
                                  "WHERE ZSYNCDELETEDAT IS NULL ORDER BY Z_PK"});
    return out.isEmpty() ? QStringList() : out.split(u'\n');
  }

  QString query(const QString& sql) const {
    return test::runTool("sqlite3", {"-readonly", storePath(), sql});
  }

  // Waits (up to 20 s, asking the store every 100 ms) until `done` holds.
  static bool waitForStore(const std::function<bool()>& done) {
    return test::waitUntil(done, std::chrono::seconds(20), std::chrono::milliseconds(100));
  }

  QStringList copyAndWait(const QString& type, const QByteArray& bytes, qsizetype expectedRows) {
    test::xclipIn(type, bytes);
    waitForStore([&] { return rows().size() >= expectedRows; });
    return rows();
  }

  // Puts an application on the blacklist in the stores, as the privacy page would, while no
  // olvu runs.
  void blacklist(const QString& bundleId, const QString& name) {
    const QString stores = home_.file("data/com.brinmoor.olvu/OlvuStores");
    auto container = StoreSchema::makeSplitContainer(stores + "/settings.store",
                                                     stores + "/clipboard-local.store");
    ASSERT_TRUE(container);
    auto context = (*container)->makeContext().value();
    context->insert(BlacklistApp(bundleId, name, QDateTime::currentDateTimeUtc()));
    ASSERT_TRUE(context->save());
  }
};

TEST_F(OlvuCaptureStoreTest, EachCopyBecomesOneItemOfItsTypeAndARepeatRefreshesIt) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  QFile file(home_.file("notes.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("some notes\n");
  file.close();

  EXPECT_EQ(copyAndWait("UTF8_STRING", "hello from another client", 1),
            QStringList({"text|hello from another client"}));
  EXPECT_EQ(copyAndWait("UTF8_STRING", "https://example.org/olvu", 2).value(1),
            "link|https://example.org/olvu");
  EXPECT_TRUE(copyAndWait("image/png", test::solidPngBytes(64, 48, Qt::darkCyan), 3)
                  .value(2)
                  .startsWith("image|"));
  const QByteArray uri = QUrl::fromLocalFile(file.fileName()).toEncoded() + "\r\n";
  EXPECT_TRUE(copyAndWait("text/uri-list", uri, 4).value(3).startsWith("file|"))
      << rows().join('\n').toStdString();

  // The same text again: the first item is refreshed (a newer time stamp), nothing is added.
  const QString firstStamp =
      QStringLiteral("SELECT ZTIMESTAMP FROM ZCLIPBOARDITEM ORDER BY Z_PK LIMIT 1");
  const QString before = query(firstStamp);
  test::xclipIn("UTF8_STRING", "hello from another client");
  EXPECT_TRUE(waitForStore([&] { return query(firstStamp) != before; }));
  EXPECT_EQ(rows().size(), 4) << rows().join('\n').toStdString();
  quitCleanly(olvu);
}

// Copies are credited to the client that owns the clipboard, here one that speaks for a
// terminal's process; once the terminal is blacklisted its copies are dropped.
TEST_F(OlvuCaptureStoreTest, CopiesFromABlacklistedSourceAreNotStored) {
  QProcess terminal;
  terminal.start("xterm", {"-class", "OlvuSecretSource"});
  const QString window =
      test::runTool("xdotool", {"search", "--sync", "--class", "OlvuSecretSource"})
          .split('\n')
          .value(0);
  ASSERT_FALSE(window.isEmpty());
  test::X11TestClipboardOwner terminalClipboard;
  terminalClipboard.setClientFacts(terminal.processId(), "OlvuSecretSource");

  // First run: learn the id olvu gives the terminal.
  QString sourceId;
  {
    QProcess olvu;
    ASSERT_TRUE(startOlvu(olvu).contains("ready"));
    ASSERT_TRUE(terminalClipboard.copyText("copied in the terminal"));
    waitForStore([&] { return rows().size() >= 1; });
    sourceId = query("SELECT ZAPPBUNDLEID FROM ZCLIPBOARDITEM");
    quitCleanly(olvu);
  }
  ASSERT_FALSE(sourceId.isEmpty());
  blacklist(sourceId, QStringLiteral("Terminal"));

  // Second run: the terminal's copy is dropped, while a copy made after the terminal has
  // gone (by another client) is stored, so the monitor was running all along.
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  ASSERT_TRUE(terminalClipboard.copyText("a secret from the terminal"));
  QThread::msleep(1500);
  terminal.kill();
  terminal.waitForFinished(5000);
  EXPECT_EQ(copyAndWait("UTF8_STRING", "after the terminal", 2),
            QStringList({"text|copied in the terminal", "text|after the terminal"}));
  quitCleanly(olvu);
}

// A command-line tool run in the terminal in front owns the clipboard, but the copy is the
// terminal's: it is credited to the terminal, and once the terminal is blacklisted none of
// its copies is stored, however many come.
TEST_F(OlvuCaptureStoreTest, ACopyMadeByAToolInTheTerminalInFrontIsTheTerminals) {
  QProcess terminal;
  terminal.start("xterm", {"-class", "OlvuFrontTerminal"});
  const QString window =
      test::runTool("xdotool", {"search", "--sync", "--class", "OlvuFrontTerminal"})
          .split('\n')
          .value(0);
  ASSERT_FALSE(window.isEmpty());
  test::runTool("xdotool", {"windowactivate", "--sync", window});
  test::X11TestClipboardOwner terminalClipboard;
  terminalClipboard.setClientFacts(terminal.processId(), "OlvuFrontTerminal");
  const QString sources =
      QStringLiteral("SELECT group_concat(ZAPPBUNDLEID, '|') FROM ZCLIPBOARDITEM ORDER BY Z_PK");

  QString terminalId;
  {
    QProcess olvu;
    ASSERT_TRUE(startOlvu(olvu).contains("ready"));
    ASSERT_TRUE(terminalClipboard.copyText("copied by the terminal itself"));
    waitForStore([&] { return rows().size() >= 1; });
    terminalId = query("SELECT ZAPPBUNDLEID FROM ZCLIPBOARDITEM");
    ASSERT_FALSE(terminalId.isEmpty());
    for (int i = 0; i < 5; ++i)
      copyAndWait("UTF8_STRING", "xclip run in the terminal " + QByteArray::number(i), 2 + i);
    EXPECT_EQ(query(sources), QStringList(6, terminalId).join('|'));
    quitCleanly(olvu);
  }
  blacklist(terminalId, QStringLiteral("XTerm"));

  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  test::runTool("xdotool", {"windowactivate", "--sync", window});
  for (int i = 0; i < 20; ++i)
    test::xclipIn("UTF8_STRING", "a secret typed in the terminal " + QByteArray::number(i));
  QThread::msleep(1500);
  terminal.kill();
  terminal.waitForFinished(5000);
  // With the terminal gone, a copy is stored: the monitor was running all along.
  const QStringList stored = copyAndWait("UTF8_STRING", "after the terminal", 7);
  EXPECT_EQ(stored.size(), 7) << stored.join('\n').toStdString();
  EXPECT_EQ(stored.filter("a secret").size(), 0) << stored.join('\n').toStdString();
  quitCleanly(olvu);
}

} // namespace
} // namespace olvu
