// A first start on an empty home gives the welcome items once, and never again.
#include "olvu_process_fixture.h"

#include "model/default_shortcuts.h"
#include "platform/key_modifier_mapping.h"
#include "support/x11_clipboard_tools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace olvu {
namespace {

using test::OlvuProcessTest;

class OlvuWelcomeItemsTest : public OlvuProcessTest {
protected:
  void SetUp() override {
    OlvuProcessTest::SetUp();
    // The guide would take the focus; the welcome items do not depend on it.
    if (!IsSkipped())
      home_.write("config/com.brinmoor.olvu/com.brinmoor.olvu.json",
                  R"({"olvu.firstLaunchOnboardingCompleted": true})");
  }

  // "type|source|text" of the live items, newest first.
  QStringList items() const {
    const QString out = queryStore(
        QStringLiteral("clipboard-local.store"),
        QStringLiteral(
            "SELECT ZCONTENTTYPERAW || '|' || ifnull(ZAPPNAME, '') || '|' || ZPLAINTEXT FROM "
            "ZCLIPBOARDITEM WHERE ZSYNCDELETEDAT IS NULL ORDER BY ZTIMESTAMP DESC"));
    return out.isEmpty() ? QStringList() : out.split(u'\n');
  }
  QString preferences() const {
    QFile file(home_.file("config/com.brinmoor.olvu/com.brinmoor.olvu.json"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // "id|seconds" of the live items, newest first.
  QStringList idsAndTimes() const {
    return queryStore(QStringLiteral("clipboard-local.store"),
                      QStringLiteral("SELECT ZID || '|' || ZTIMESTAMP FROM ZCLIPBOARDITEM WHERE "
                                     "ZSYNCDELETEDAT IS NULL ORDER BY ZTIMESTAMP DESC"))
        .split(u'\n', Qt::SkipEmptyParts);
  }
  // The preference whose key ends with `name` (keys may carry the app's prefix).
  QJsonValue preference(const QString& name) const {
    const QJsonObject all = QJsonDocument::fromJson(preferences().toUtf8()).object();
    for (auto it = all.begin(); it != all.end(); ++it)
      if (it.key().endsWith(name)) return it.value();
    return {};
  }
  // The ids of the usage order file's snapshot, in its order.
  QStringList usageOrder() const {
    QFile file(home_.file("config/com.brinmoor.olvu/com.brinmoor.olvu.quickPasteUsageOrder"));
    QStringList ids;
    if (!file.open(QIODevice::ReadOnly)) return ids;
    for (const QByteArray& line : file.readAll().split('\n'))
      if (line.startsWith('=')) ids << QString::fromLatin1(line.mid(1)).toUpper();
    return ids;
  }
  QStringList startAndRead(const std::function<void()>& whileRunning = {}) {
    QProcess olvu;
    EXPECT_TRUE(startOlvu(olvu).contains("ready"));
    waitFor([&] { return items().size() >= 7; });
    if (whileRunning) whileRunning();
    const QStringList seen = items();
    quitCleanly(olvu);
    return seen;
  }
};

TEST_F(OlvuWelcomeItemsTest, AFreshHomeGetsTheWelcomeItemsOnce) {
  bool thumbnailWritten = false;
  QStringList installed;
  const QStringList first = startAndRead([&] {
    installed = idsAndTimes();
    thumbnailWritten = waitFor([&] {
      return !test::runTool("find", {home_.path(), "-path", "*olvu-thumbnails/*", "-type", "f"})
                  .trimmed()
                  .isEmpty();
    });
    // A tip copied back from elsewhere is the same content: no second item.
    test::xclipIn("UTF8_STRING", items().value(1).section(u'|', 2).toUtf8());
    QThread::msleep(500);
  });
  // The copied tip is the same item, brought to the top.
  ASSERT_EQ(first.size(), 7) << first.join('\n').toStdString();
  EXPECT_TRUE(first[1].startsWith("image|Olvu|")) << first[1].toStdString();
  for (const QString& tip : first.mid(2))
    EXPECT_TRUE(tip.startsWith("text|Olvu|")) << tip.toStdString();
  // The tips name the shortcuts as set (here the defaults), as the desktop names the keys.
  const QString tips = first.join('\n');
  for (const QString& label : {DefaultShortcut::paste(), DefaultShortcut::recentApplications(),
                               DefaultShortcut::screenshot()})
    EXPECT_TRUE(tips.contains(shortcutDisplayText(label, KeyMappingContext::Global)))
        << label.toStdString();
  // Seven items one second apart, the image newest; both keys and the usage order list them.
  ASSERT_EQ(installed.size(), 7) << installed.join('\n').toStdString();
  QStringList ids;
  for (qsizetype i = 0; i < installed.size(); ++i) {
    ids << installed[i].section(u'|', 0, 0);
    if (i > 0) {
      EXPECT_DOUBLE_EQ(installed[i - 1].section(u'|', 1).toDouble() -
                           installed[i].section(u'|', 1).toDouble(),
                       1.0)
          << i;
    }
  }
  EXPECT_EQ(preference("quickPasteSeedContentInstallationApplied"), QJsonValue(true));
  QStringList listed;
  for (const QJsonValue& id : preference("quickPasteSeedContentInstalledItemIDs").toArray())
    listed << id.toString().toUpper();
  auto sorted = [](QStringList list) {
    list.sort();
    return list;
  };
  EXPECT_EQ(sorted(listed), sorted(ids));
  EXPECT_EQ(sorted(usageOrder().mid(0, 7)), sorted(ids)) << usageOrder().join(' ').toStdString();
  EXPECT_TRUE(thumbnailWritten);

  // A second start adds none; nor does one after every item was deleted.
  EXPECT_EQ(startAndRead().size(), 7);
  test::runTool("sqlite3", {home_.file("data/com.brinmoor.olvu/OlvuStores/clipboard-local.store"),
                            "DELETE FROM ZCLIPBOARDITEM"});
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  QThread::msleep(1500);
  EXPECT_TRUE(items().isEmpty()) << items().join('\n').toStdString();
  quitCleanly(olvu);
}

} // namespace
} // namespace olvu
