/*
 * Checks the preview parts that hold state or read the disk: chip selection, the delayed save of
 * edited text, and the folder listing. The save tests run on a manual clock, so a two-second pause
 * passes only when the test advances it, and a helper records what was stored or makes saving
 * fail. The listing tests build real folders in a temporary place and compare counts, order, card
 * messages and log lines. Within a test the steps share one object, so their order matters.
 */
#include "foundation/manual_clock.h"
#include "platform/system_log.h"
#include "quickpaste/preview/folder_preview_listing.h"
#include "quickpaste/preview/ocr_token_selection.h"
#include "quickpaste/preview/preview_auto_save.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace olvu {
namespace {

using namespace std::chrono_literals;

TEST(OCRTokenSelection, TokensAndCopyText) {
  const QStringList tokens = OCRTokenSelection::tokens(QStringLiteral("Hello, 世界 v2 OCR。"));
  EXPECT_TRUE(tokens.contains(QStringLiteral("Hello")));
  EXPECT_TRUE(tokens.contains(QStringLiteral("v2")));
  EXPECT_FALSE(tokens.contains(QStringLiteral(",")));
  EXPECT_FALSE(tokens.contains(QStringLiteral(" ")));
  EXPECT_FALSE(tokens.contains(QStringLiteral("。")));
  // The joined text also shows that nothing else was kept and that the order is that of the
  // source.
  EXPECT_EQ(tokens.join(QString()), QStringLiteral("Hello世界v2OCR"));

  const QStringList t{"Hello", "世界", "v2", "OCR", "café", "，"};
  struct Case {
    QList<int> selection;
    QString text;
  };
  // Text follows the order of picking, so {3, 0} gives "OCR Hello". A space goes only between two
  // ASCII words; the é at the end of café is enough to leave it out. Indexes outside the list,
  // here 9 and -1, are skipped, and a repeated index repeats its text.
  const QList<Case> cases = {
      {{}, ""},
      {{0, 2, 3}, "Hello v2 OCR"},
      {{3, 0}, "OCR Hello"},
      {{0, 1, 2}, "Hello世界v2"},
      {{4, 0}, "caféHello"},
      {{1, 9, -1, 1}, "世界世界"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OCRTokenSelection::orderedText(t, c.selection), c.text);
}

TEST(OCRTokenSelection, DragChangesEachChipOncePerDrag) {
  OCRTokenDragSelection drag;
  // The first chip of a drag decides whether the whole drag selects or deselects. Chip 4 is picked
  // beforehand, to show that a selecting drag leaves it alone and in its place.
  QList<int> selection{4};
  // Starts on an unselected chip: selects what it passes, in order, once each.
  for (const std::optional<int> index : {std::optional<int>(1), {2}, {1}, {std::nullopt}, {4}})
    drag.update(index, selection);
  EXPECT_EQ(selection, (QList<int>{4, 1, 2}));
  // Without the reset the next drag would go on selecting and still count chips 1 and 2 as done.
  drag.reset();
  // Starts on a selected chip: deselects what it passes, even chips it enters again.
  for (const std::optional<int> index : {std::optional<int>(2), {3}, {4}, {2}})
    drag.update(index, selection);
  EXPECT_EQ(selection, (QList<int>{1}));
  drag.reset();
  // The result tells whether the selection changed.
  EXPECT_TRUE(drag.update(1, selection));
  EXPECT_TRUE(selection.isEmpty());
}

// Records the saved texts and can be told to fail. The callback reads `succeed` through this
// object at each call, so a test can switch it after handing the callback over, and the object
// must outlive its use.
struct Saves {
  QStringList texts;
  bool succeed = true;
  PreviewAutoSave::Save saver() {
    return [this](const QString& text) {
      if (succeed) texts.append(text);
      return succeed;
    };
  }
};

TEST(PreviewAutoSave, SavesOncePerPauseAndNeverLosesAnEdit) {
  ManualClock clock;
  PreviewAutoSave autoSave(clock);
  Saves saves;
  autoSave.begin(QStringLiteral("a"), saves.saver());
  autoSave.edit(QStringLiteral("ab"));
  clock.advance(1500ms);
  // The second edit starts the two-second wait again. Counted from the first, the save would have
  // come 500 ms from here; it must come at 2000 ms, with the newest text.
  autoSave.edit(QStringLiteral("abc"));
  clock.advance(1999ms);
  EXPECT_TRUE(saves.texts.isEmpty());
  clock.advance(1ms);
  EXPECT_EQ(saves.texts, QStringList{"abc"});
  EXPECT_EQ(autoSave.status(), QuickPastePreviewAutoSaveStatus::Saved);
  // A change undone returns to saved without another save.
  autoSave.edit(QStringLiteral("abcd"));
  EXPECT_EQ(autoSave.status(), QuickPastePreviewAutoSaveStatus::Editing);
  autoSave.edit(QStringLiteral("abc"));
  EXPECT_EQ(autoSave.status(), QuickPastePreviewAutoSaveStatus::Saved);
  clock.advance(5s);
  EXPECT_EQ(saves.texts.size(), 1);
  // Ending edit mode stores what was typed just before.
  autoSave.edit(QStringLiteral("abcX"));
  clock.advance(300ms);
  EXPECT_TRUE(autoSave.end());
  EXPECT_EQ(saves.texts, (QStringList{"abc", "abcX"}));
  EXPECT_FALSE(autoSave.isEditing());
  // The edit had set up a save that was still 1.7 seconds away when end stored the text. It must
  // not fire now and store the same text twice.
  clock.advance(5s);
  EXPECT_EQ(saves.texts.size(), 2);
}

TEST(PreviewAutoSave, FailedSaveKeepsTheBuffer) {
  ManualClock clock;
  PreviewAutoSave autoSave(clock);
  Saves saves;
  saves.succeed = false;
  autoSave.begin(QStringLiteral("a"), saves.saver());
  autoSave.edit(QStringLiteral("ab"));
  clock.advance(2s);
  // After a failed save the typed text is still there, and the status stays at Editing rather than
  // claiming it was stored.
  EXPECT_EQ(autoSave.text(), QStringLiteral("ab"));
  EXPECT_TRUE(autoSave.hasPendingSave());
  EXPECT_EQ(autoSave.status(), QuickPastePreviewAutoSaveStatus::Editing);
  saves.succeed = true;
  autoSave.edit(QStringLiteral("abc"));
  clock.advance(2s);
  EXPECT_EQ(saves.texts, QStringList{"abc"});
  // Entering edit mode with unchanged text schedules nothing.
  autoSave.begin(QStringLiteral("z"), saves.saver());
  clock.advance(5s);
  // With nothing to store, end succeeds without calling the saver.
  EXPECT_TRUE(autoSave.end());
  EXPECT_EQ(saves.texts.size(), 1);
}

TEST(PreviewAutoSave, AKeystrokeReadsNoTextUntilTheSave) {
  ManualClock clock;
  PreviewAutoSave autoSave(clock);
  Saves saves;
  autoSave.begin(QStringLiteral("abc"), saves.saver());
  int reads = 0;
  QString buffer = QStringLiteral("abc");
  const auto type = [&](const QString& now) {
    buffer = now;
    // This form of edit takes the length and a function that fetches the text, so a long text need
    // not be copied at each keystroke; `reads` counts the fetches.
    autoSave.edit(buffer.size(), [&] {
      ++reads;
      return buffer;
    });
  };
  type(QStringLiteral("abcd"));
  type(QStringLiteral("abcde"));
  // The saved text has 3 characters and the new ones 4 and 5, so the length alone proves a change.
  EXPECT_EQ(reads, 0);
  clock.advance(2s);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(saves.texts, QStringList{"abcde"});
  // As long as the saved text: compared once, and found the same it is saved already.
  type(QStringLiteral("abcdX"));
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(autoSave.status(), QuickPastePreviewAutoSaveStatus::Editing);
  type(QStringLiteral("abcde"));
  EXPECT_EQ(autoSave.status(), QuickPastePreviewAutoSaveStatus::Saved);
  // The save set up by "abcdX" was dropped when the text came back to its saved form.
  clock.advance(5s);
  EXPECT_EQ(saves.texts.size(), 1);
}

TEST(FolderPreviewListing, CountsSortsAndKeepsTen) {
  struct Case {
    const char* label;
    QStringList files;
    QStringList folders;
    qint64 folderCount;
    qint64 fileCount;
    qint64 remaining;
    int listed;
  };
  QStringList ten;
  for (int i = 1; i <= 10; ++i)
    ten.append(QStringLiteral("f%1.txt").arg(i));
  // Hidden entries count nowhere, not even as remaining. With ten files and one folder the totals
  // cover all 11 children, while the list stops at 10 and 1 remains.
  const QList<Case> cases = {
      {"hidden only", {".hidden", ".cache"}, {".git"}, 0, 0, 0, 0},
      {"ten children", ten, {}, 0, 10, 0, 10},
      {"eleven children, the eleventh a folder", ten, {"zz"}, 1, 10, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    test::TempDir dir;
    for (const QString& f : c.files)
      dir.write(f, {});
    for (const QString& f : c.folders)
      QDir(dir.path()).mkdir(f);
    const FolderPreviewLoadState state = FolderPreviewListing::build(dir.path());
    // The lines below read through the summary, so a failed listing has to end the test here.
    ASSERT_TRUE(state.summary);
    EXPECT_EQ(state.summary->folderCount, c.folderCount);
    EXPECT_EQ(state.summary->fileCount, c.fileCount);
    EXPECT_EQ(state.summary->remainingItemCount, c.remaining);
    EXPECT_EQ(state.summary->entries.size(), c.listed);
  }
  EXPECT_EQ(FolderPreviewListing::build(QStringLiteral("/nonexistent/olvu")).failureMessage,
            QStringLiteral("文件夹不存在，可能已被移动或删除。"));
}

// Kept outside the test because the log sink is a plain function and cannot capture a local list.
QStringList folderLogLines;
void captureFolderLog(SystemLog::Level, const QString&, const QString& message) {
  folderLogLines << message;
}

// A folder that cannot be listed says so on the card and leaves one line with the path and
// the system's reason in the log; a folder that is gone only says so on the card.
TEST(FolderPreviewListing, ListingFailureIsLogged) {
  test::TempDir dir;
  const QString file = dir.write(QStringLiteral("plain.txt"), "x");
  const QString missing = dir.file(QStringLiteral("gone"));
  struct Case {
    const char* label;
    QString path;
    const char* message;
    QStringList log;
  };
  // The plain file exists but cannot be listed as a folder, so the system's reason is ENOTDIR. The
  // expected line takes its wording from strerror, as that text varies between systems.
  const QList<Case> cases = {
      {"not a folder",
       file,
       "读取目录失败，请检查访问权限。",
       {QStringLiteral("文件夹预览读取失败: %1 (%2)")
            .arg(file, QString::fromLocal8Bit(std::strerror(ENOTDIR)))}},
      {"gone", missing, "文件夹不存在，可能已被移动或删除。", {}},
  };
  SystemLog::setSinkForTesting(captureFolderLog);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Lines from the previous case would otherwise be compared with this one's.
    folderLogLines.clear();
    const FolderPreviewLoadState state = FolderPreviewListing::build(c.path);
    EXPECT_FALSE(state.summary);
    EXPECT_EQ(state.failureMessage, QString::fromUtf8(c.message));
    EXPECT_EQ(folderLogLines, c.log);
  }
  // Takes the sink out again, so later tests do not log into this list. The loop uses only checks
  // that let the test go on, so a failed one does not skip this.
  SystemLog::setSinkForTesting(nullptr);
}

TEST(FolderPreviewListing, FoldersFirstInTheFileManagersOrder) {
  // The second field is the name and the last one marks a folder. The order ignores case between
  // different names, so A comes before b, and compares digits as numbers, so file2 comes before
  // file10.
  QList<FolderPreviewEntry> entries = {
      {"", "file10", "", "", false}, {"", "b", "", "", true},      {"", "file2", "", "", false},
      {"", "A", "", "", true},       {"", "File2", "", "", false},
  };
  FolderPreviewListing::sortEntries(entries, QStringLiteral("en_US"));
  QStringList order;
  for (const FolderPreviewEntry& e : entries)
    order.append(e.name);
  EXPECT_EQ(order, (QStringList{"A", "b", "file2", "File2", "file10"}));

  const QLocale zh(QLocale::Chinese, QLocale::China);
  struct Kind {
    const char* path;
    const char* symbol;
  };
  // The icon follows the extension in either case, and an unknown extension gets the plain
  // document.
  for (const Kind& k : QList<Kind>{{"/a/b.PNG", "photo.fill"},
                                   {"/a/b.pdf", "doc.richtext.fill"},
                                   {"/a/b.zip", "archivebox.fill"},
                                   {"/a/b.7Z", "archivebox.fill"},
                                   {"/a/b.olvuunknown", "doc.fill"}})
    EXPECT_EQ(FolderPreviewListing::symbolName(QString::fromUtf8(k.path), false),
              QString::fromUtf8(k.symbol))
        << k.path;
  // The subtitle shows an unknown extension in capitals before the word for file; without an
  // extension only that word is left, and a folder has its own.
  EXPECT_EQ(FolderPreviewListing::subtitle("/a/b.olvuunknown", false, zh),
            QStringLiteral("OLVUUNKNOWN 文件"));
  EXPECT_EQ(FolderPreviewListing::subtitle("/a/noext", false, zh), QStringLiteral("文件"));
  EXPECT_EQ(FolderPreviewListing::subtitle("/a/dir", true, zh), QStringLiteral("文件夹"));
}

} // namespace
} // namespace olvu
