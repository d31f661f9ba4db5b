/*
 * Checks how edits, pins, deletions and reveals of a clipboard item change the item and which host
 * callbacks they set off. The fixture wires every host callback either to the saves flag or to one
 * shared log, so a test reads the order of side effects as a list of words. Clearing the log
 * starts a new stage within a test. The item is passed by reference, so the tests inspect the same
 * object the edit changed or had to restore.
 */
#include "quickpaste/commands/quick_paste_item_edits.h"

#include "foundation/json_date.h"
#include "foundation/manual_clock.h"
#include "model/clipboard_content_hashing.h"
#include "platform/fake/fake_file_manager.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

class QuickPasteItemEditsTest : public ::testing::Test {
protected:
  QuickPasteItemEditsTest() {
    QuickPasteItemEdits::Host host;
    // Reads the flag through the captured fixture at call time, so a test can set saves to false
    // after the edits object has been built.
    host.save = [this](ClipboardItem&) { return saves; };
    host.deleteAndSave = [this](const ClipboardItem&) { return saves; };
    host.refreshAfterMutation = [this](bool) { log << "refresh"; };
    // Errors get a prefix, so one log entry pins down both the wording and the severity of a
    // toast.
    host.toast = [this](const QString& t, bool error) { log << (error ? "error:" : "") + t; };
    host.banner = [this](const QString& t) { log << "banner:" + t; };
    host.dismissPreviewOf = [this](const QUuid&) { log << "preview"; };
    host.forgetItem = [this](const QUuid&) { log << "forget"; };
    host.removeImageFiles = [this](const ClipboardItem&) { log << "files"; };
    host.deleteThumbnails = [this](const QUuid&) { log << "thumbnails"; };
    edits = std::make_unique<QuickPasteItemEdits>(clock, files, host);
  }
  static ClipboardItem item(ClipboardContentType type, QString text) {
    ClipboardItem i;
    i.setContentType(type);
    i.plainText = text;
    i.content = text.toUtf8();
    // Rich text and a hash that no real text produced are planted here, so a test can tell whether
    // an edit dropped or recomputed them, or a rollback brought them back.
    i.richTextData = QByteArray("{\\rtf1 x}");
    i.contentHash = QStringLiteral("old");
    return i;
  }

  ManualClock clock;
  FakeFileManager files;
  bool saves = true;
  QStringList log;
  std::unique_ptr<QuickPasteItemEdits> edits;
};

TEST_F(QuickPasteItemEditsTest, TextEditsReclassify) {
  const struct {
    const char* name;
    ClipboardContentType from;
    QString text;
    ClipboardContentType to;
    bool hasLink;
  } rows[] = {
      {"text becomes a link", ClipboardContentType::Text, "https://example.com",
       ClipboardContentType::Link, true},
      {"link becomes text", ClipboardContentType::Link, "plain words", ClipboardContentType::Text,
       false},
      {"code stays code", ClipboardContentType::Code, "https://example.com",
       ClipboardContentType::Code, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ClipboardItem i = item(row.from, "before");
    // A stale link is set for every row, so the rows expecting no link prove that it is cleared,
    // and the link row must at least keep one.
    i.detectedLinkURLString = QStringLiteral("https://old.example");
    ASSERT_TRUE(edits->updateItemText(i, row.text, true));
    EXPECT_EQ(i.contentType(), row.to);
    EXPECT_EQ(i.detectedLinkURLString.has_value(), row.hasLink);
    EXPECT_FALSE(i.richTextData.has_value());
    EXPECT_EQ(i.content, row.text.toUtf8());
    EXPECT_EQ(i.contentHash, ClipboardContentHashing::stableTextHash(row.text));
  }
  // The log is not cleared between rows, so this looks only at the toast of the last edit.
  EXPECT_EQ(log.last(), "保存成功");
}

TEST_F(QuickPasteItemEditsTest, FailedSavesRestoreAndReport) {
  saves = false;
  const ClipboardItem original = item(ClipboardContentType::Text, "keep me");
  const struct {
    const char* name;
    std::function<void(ClipboardItem&)> act;
    QStringList log;
  } rows[] = {
      {"edit",
       [this](ClipboardItem& i) { EXPECT_FALSE(edits->updateItemText(i, "https://x.io", true)); },
       {"error:保存失败"}},
      {"empty edit",
       [this](ClipboardItem& i) { EXPECT_FALSE(edits->updateItemText(i, "", true)); },
       {"error:保存失败"}},
      {"pin", [this](ClipboardItem& i) { edits->togglePinned(i); }, {"error:保存失败"}},
      {"delete",
       [this](ClipboardItem& i) { EXPECT_FALSE(edits->deleteItem(i, true)); },
       {"preview"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    log.clear();
    // Each row works on a fresh copy, so a change left behind by one failed action cannot hide in
    // the next row.
    ClipboardItem i = original;
    row.act(i);
    EXPECT_EQ(i.plainText, original.plainText);
    EXPECT_EQ(i.content, original.content);
    EXPECT_EQ(i.richTextData, original.richTextData);
    EXPECT_EQ(i.contentTypeRaw, original.contentTypeRaw);
    EXPECT_EQ(i.contentHash, original.contentHash);
    EXPECT_EQ(i.isPinned, original.isPinned);
    EXPECT_EQ(i.pinnedAt, original.pinnedAt);
    // Exact comparison also proves what did not happen: a failed delete has closed the preview,
    // but it forgets no item, removes no files and shows no toast.
    EXPECT_EQ(log, row.log);
  }
}

TEST_F(QuickPasteItemEditsTest, PinDeleteAndReveal) {
  ClipboardItem i = item(ClipboardContentType::Text, "x");
  edits->togglePinned(i);
  EXPECT_TRUE(i.isPinned);
  EXPECT_EQ(i.pinnedAt, clock.now());
  edits->togglePinned(i);
  // Unpinning resets the time to the distant past instead of keeping the moment of the earlier
  // pin.
  EXPECT_EQ(i.pinnedAt, JsonDate::distantPast());
  EXPECT_EQ(log, (QStringList{"refresh", "已置项", "refresh", "已取消置项"}));
  log.clear();
  i.isFavorite = true;
  // A favourite is refused when the second argument is false, before even the preview is closed;
  // the same call with true goes through.
  EXPECT_FALSE(edits->deleteItem(i, false));
  EXPECT_TRUE(log.isEmpty());
  EXPECT_TRUE(edits->deleteItem(i, true));
  EXPECT_EQ(log, (QStringList{"preview", "forget", "files", "thumbnails", "refresh"}));
  log.clear();
  test::TempDir dir;
  ClipboardItem file = item(ClipboardContentType::File, "a");
  file.filePath = dir.write("a.txt", "x");
  edits->revealItem(file);
  // This path is never written to, so the reveal must end in a banner and leave the revealed list
  // with a.txt alone.
  file.filePath = dir.file("gone.txt");
  edits->revealItem(file);
  EXPECT_EQ(files.revealed, QStringList{dir.file("a.txt")});
  EXPECT_EQ(log, QStringList{"banner:文件不存在，无法在 Finder 中打开"});
}

} // namespace
} // namespace olvu
