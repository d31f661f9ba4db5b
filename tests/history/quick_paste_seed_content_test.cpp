/*
 * Checks the seven seed entries that become ordinary clipboard items: their fields, the shortcut
 * names in their tips, their content hashes, their source name and the place of the welcome image.
 * Entries go through makeClipboardItems with image bytes and a reference time, and the resulting
 * hashes are compared with what ClipboardMonitor gives the same content. The lookup tests fill a
 * QuickPasteSeedBundle by hand, then the last one asks for the application's real bundle. The
 * tests share constants and two text helpers but no changing state, so their order does not
 * matter.
 */
#include "history/quick_paste_seed_content.h"

#include "capture/clipboard_monitor.h"
#include "model/clipboard_content_hashing.h"
#include "support/temp_dir.h"

#include <QImage>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace QuickPasteSeedContent;

// Fixed, so that the expected timestamps can be computed exactly instead of depending on the
// clock.
const QDateTime kReference = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
// The hex escape ends at P, which is no hex digit, so the literal is 1 + 9 = 10 bytes, as the
// length says. It does not decode as a picture; the tests compare bytes and hashes.
const QByteArray kImage("\x89PNG-bytes", 10);

// The content hash capture gives the same text copied from another application.
QString capturedHash(const QString& copied) {
  PasteboardContents contents;
  contents.string = copied;
  // The snapshot is dereferenced unchecked, so the text passed in must be one that yields a
  // snapshot.
  return ClipboardMonitor::parseTextSnapshot(contents, std::nullopt)->contentHash;
}

// The text with its ASCII letters, digits and signs in their full-width forms.
QString fullWidth(const QString& text) {
  QString result;
  // The printable range 0x21 to 0x7e moves by a constant offset: 'A' (0x41) becomes 0x41 - 0x20 +
  // 0xff00 = 0xff21. The space and line breaks lie outside the range and stay as they are.
  for (QChar c : text)
    result += c.unicode() > 0x20 && c.unicode() < 0x7f ? QChar(c.unicode() - 0x20 + 0xff00) : c;
  return result;
}

TEST(QuickPasteSeedContentTest, DefaultItemsLookCaptured) {
  const QList<QuickPasteSeedEntry>& entries = defaultEntries();
  // Fatal, because the checks below index the list by position.
  ASSERT_EQ(entries.size(), 7);
  EXPECT_EQ(entries[0], (QuickPasteSeedEntry{ClipboardContentType::Image, QString(),
                                             QStringLiteral("welcome"), QStringLiteral("png")}));
  const QList<ClipboardItem> items =
      makeClipboardItems(kImage, kReference, "com.brinmoor.olvu", "Olvu");
  ASSERT_EQ(items.size(), entries.size());
  for (qsizetype p = 0; p < items.size(); ++p) {
    const ClipboardItem& item = items[p];
    // Items age by one second per position, so newest first is the order of the entries: position
    // 0 has the reference time, position 6 is six seconds older.
    EXPECT_EQ(item.timestamp, kReference.addSecs(-p)) << p;
    EXPECT_EQ(item.contentType(), entries[p].contentType) << p;
    EXPECT_EQ(item.appBundleId, QStringLiteral("com.brinmoor.olvu")) << p;
    EXPECT_EQ(item.appName, QStringLiteral("Olvu")) << p;
    EXPECT_EQ(item.contentByteCount, item.content.size()) << p;
    EXPECT_EQ(item.ocrStatusRaw, "notNeeded") << p;
    EXPECT_EQ(item.fileTextExtractionStatusRaw, "notNeeded") << p;
    // An optional in this chain counts as true as soon as it holds a value, even an empty one, so
    // it has to be unset.
    EXPECT_FALSE(item.isPinned || item.isFavorite || item.filePath || item.richTextData) << p;
    // Position 0 is the image: it has no plain text and its content is the image bytes, so it is
    // checked after the loop.
    if (p == 0) continue;
    EXPECT_FALSE(entries[p].plainText.isEmpty()) << p;
    EXPECT_EQ(item.plainText, entries[p].plainText) << p;
    EXPECT_EQ(item.content, entries[p].plainText.toUtf8()) << p;
    // Upper case, full-width forms and surrounding blanks must all fold away, so that a tip copied
    // in such a form gets the hash of its seed item.
    EXPECT_EQ(item.contentHash, capturedHash(" \n" + fullWidth(item.plainText.toUpper()) + "\t"))
        << p;
  }
  EXPECT_EQ(items[0].content, kImage);
  EXPECT_TRUE(items[0].plainText.isEmpty());
  EXPECT_EQ(items[0].contentHash, ClipboardMonitor::makeImageSnapshot(kImage, {}, {}).contentHash);

  // The same input gives new ids but equal hashes: a hash depends on the content, not on the call
  // or the source application. The missing bundle id must stay missing rather than become an empty
  // text.
  const QList<ClipboardItem> again = makeClipboardItems(kImage, kReference, std::nullopt, "Olvu");
  for (qsizetype p = 0; p < items.size(); ++p) {
    EXPECT_NE(again[p].id, items[p].id) << p;
    EXPECT_EQ(again[p].contentHash, items[p].contentHash) << p;
  }
  EXPECT_FALSE(again[0].appBundleId.has_value());
}

TEST(QuickPasteSeedContentTest, TipsNameTheShortcutsAsSet) {
  // All three differ from the defaults, so a tip that ignored the argument would fail.
  const QuickPasteSeedShortcuts mine{QStringLiteral("⌃⇧P"), QStringLiteral("⌃⌥R"),
                                     QStringLiteral("⌘⇧S")};
  const QList<QuickPasteSeedEntry> defaults = defaultEntries();
  const QList<QuickPasteSeedEntry> entries = defaultEntries(mine);
  ASSERT_EQ(entries.size(), defaults.size());
  // Each row gives an entry's position, its label with the default shortcut and its label with the
  // one set above, such as ⌘⇧S shown as Super+Shift+S.
  const struct {
    qsizetype entry;
    QString defaultLabel;
    QString label;
  } named[] = {
      // The stored glyphs are named as the Linux desktop names the keys of a global shortcut.
      {1, QStringLiteral("Super+Shift+V"), QStringLiteral("Ctrl+Shift+P")},
      {3, QStringLiteral("Ctrl+Alt+X"), QStringLiteral("Ctrl+Alt+R")},
      {5, QStringLiteral("Ctrl+Alt+C"), QStringLiteral("Super+Shift+S")},
  };
  EXPECT_EQ(DefaultShortcut::paste(), QStringLiteral("⌘⇧V"));
  for (const auto& tip : named) {
    SCOPED_TRACE(tip.entry);
    EXPECT_TRUE(defaults[tip.entry].plainText.contains(tip.defaultLabel))
        << defaults[tip.entry].plainText.toStdString();
    EXPECT_TRUE(entries[tip.entry].plainText.contains(tip.label));
    // A remaining %1 would be a placeholder that no label had filled.
    EXPECT_FALSE(entries[tip.entry].plainText.contains(QStringLiteral("%1")));
    for (const char16_t glyph : {u'\u2318', u'\u2303', u'\u2325', u'\u21E7'}) {
      EXPECT_FALSE(defaults[tip.entry].plainText.contains(QChar(glyph)));
      EXPECT_FALSE(entries[tip.entry].plainText.contains(QChar(glyph)));
    }
  }
  // The other four positions name no shortcut, so changed shortcuts must leave them equal.
  for (const qsizetype plain : {0, 2, 4, 6})
    EXPECT_EQ(entries[plain], defaults[plain]) << plain;
}

TEST(QuickPasteSeedContentTest, HashesFollowTheContentType) {
  const QString tip = QStringLiteral("Press Alt+C");
  const QList<QuickPasteSeedEntry> entries{
      {ClipboardContentType::Text, tip, std::nullopt, std::nullopt},
      {ClipboardContentType::File, "/tmp/a.txt", std::nullopt, std::nullopt},
      {ClipboardContentType::Code, "  Let X = 1\n", std::nullopt, std::nullopt},
      {ClipboardContentType::Link, "HTTPS://Example.com", std::nullopt, std::nullopt},
  };
  const QList<ClipboardItem> items = makeClipboardItems(entries, kImage, kReference, {}, "Olvu");
  ASSERT_EQ(items.size(), 3); // no item for the file entry
  // With the file entry skipped, items 0, 1 and 2 are the text, the code and the link.
  const struct {
    const char* name;
    QString hash;
    QString expected;
  } cases[] = {
      {"text, other case", items[0].contentHash, capturedHash("press alt+c")},
      {"text, full width", items[0].contentHash, capturedHash(fullWidth(tip))},
      {"text, surrounding blanks", items[0].contentHash, capturedHash("\n " + tip + " \n")},
      {"code keeps case", items[1].contentHash, ClipboardContentHashing::bytesHash("Let X = 1")},
      {"link folds like text", items[2].contentHash, capturedHash("https://example.com")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.hash, c.expected) << c.name;
  // Positions count entries, so the item after the skipped file entry is two seconds older.
  EXPECT_EQ(items[1].timestamp, kReference.addSecs(-2));
  // Trimming affects the hash alone; the stored content keeps its leading blanks and line break.
  EXPECT_EQ(items[1].content, QByteArray("  Let X = 1\n"));
}

TEST(QuickPasteSeedContentTest, SourceName) {
  // The fallback depends on a value being absent, not on its being empty, so an empty display name
  // still wins over the name.
  const struct {
    const char* name;
    std::optional<QString> displayName;
    std::optional<QString> appName;
    QString expected;
  } cases[] = {
      {"display name first", "Olvu Beta", "olvu", "Olvu Beta"},
      {"an empty display name is used", "", "olvu", ""},
      {"else the name", std::nullopt, "olvu", "olvu"},
      {"else Olvu", std::nullopt, std::nullopt, "Olvu"},
  };
  for (const auto& c : cases) {
    QuickPasteSeedBundle bundle;
    bundle.displayName = c.displayName;
    bundle.name = c.appName;
    EXPECT_EQ(resolvedAppName(bundle), c.expected) << c.name;
  }
}

TEST(QuickPasteSeedContentTest, WelcomeImageLookup) {
  const struct {
    const char* name;
    QStringList present;
    bool folderNamedWelcome;
    QString found; // empty: none
  } cases[] = {
      {"first place wins",
       {"Resources/QuickPasteSeedContent", "QuickPasteSeedContent", "."},
       false,
       "Resources/QuickPasteSeedContent"},
      {"second place", {"QuickPasteSeedContent", "."}, false, "QuickPasteSeedContent"},
      {"only at the root", {"."}, false, "."},
      {"a folder is no image", {}, true, ""},
      {"nowhere", {}, false, ""},
  };
  for (const auto& c : cases) {
    // A new directory per case, so that no file of an earlier case can be found.
    test::TempDir root;
    for (const QString& folder : c.present)
      root.write(folder + "/welcome.png", "png");
    // A directory with the image's name shows that a path which merely exists is not enough.
    if (c.folderNamedWelcome) QDir(root.path()).mkpath("welcome.png");
    QuickPasteSeedBundle bundle;
    bundle.resourceRoot = root.path();
    const auto path = bundledImagePath(bundle);
    if (c.found.isEmpty()) {
      EXPECT_FALSE(path.has_value()) << c.name;
    } else {
      // For the folder "." cleanPath drops the trailing "/.", so the expected path is the root
      // followed by /welcome.png.
      EXPECT_EQ(path, QDir::cleanPath(root.path() + "/" + c.found) + "/welcome.png") << c.name;
    }
  }

  // The application's own image is compiled in and decodes.
  const auto shipped = bundledImagePath(QuickPasteSeedBundle::application());
  // Fatal, because the path is dereferenced next. The ":/" prefix names a Qt resource, so no file
  // on disk is involved.
  ASSERT_EQ(shipped, QStringLiteral(":/QuickPasteSeedContent/welcome.png"));
  EXPECT_FALSE(QImage(*shipped).isNull());
  EXPECT_EQ(QuickPasteSeedBundle::application().identifier, QStringLiteral("com.brinmoor.olvu"));
}

} // namespace
} // namespace olvu
