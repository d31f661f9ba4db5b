/*
 * Pins down which rows the card menu offers, in which order and with which shortcuts, along with
 * the rule for opening links. A test builds an item snapshot, a set of facts about it and optional
 * shortcuts, passes them to quickPasteCardMenuEntries and compares the returned rows. Rows depend
 * on both inputs: some follow the snapshot's type and path, others the facts alone. Nothing is
 * shown on screen here, so a failure points at the row list and not at the QMenu built from it.
 */
#include "quickpaste/cards/quick_paste_card_menu_entries.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// Turns each separator into a dash, so one list comparison checks order, grouping and absence of
// rows together. A doubled or trailing separator would show up as an extra dash.
QStringList titles(const QList<QuickPasteCardMenuEntry>& rows) {
  QStringList out;
  for (const auto& row : rows)
    out << (row.command == QuickPasteCardMenuCommand::Separator ? QStringLiteral("─")
                                                                : row.titleKey);
  return out;
}

QuickPasteItemSnapshot card(ClipboardContentType type, std::optional<QString> path = std::nullopt) {
  QuickPasteItemSnapshot s;
  s.id = QUuid::createUuid();
  s.contentType = type;
  s.resolvedFilePath = std::move(path);
  return s;
}

TEST(QuickPasteCardMenuEntries, RowsPerType) {
  // Only the facts named here are set. The edit, preview and QR code rows still appear, so the
  // flags behind them must default to true.
  QuickPasteCardMenuFacts link{.itemExists = true, .pinnable = true, .hasLink = true};
  EXPECT_EQ(titles(quickPasteCardMenuEntries(card(ClipboardContentType::Link), link, {})),
            QStringList({"复制", "编辑", "钉钉", "─", "预览", "─", "访问", "生成二维码", "─",
                         "加入收藏", "自定义分类", "置项", "分享", "删除"}));

  // The paste-name, paste-path and copy-path rows come from fileName and path in these facts. In
  // the next test the same PDF snapshot without them loses those three rows.
  QuickPasteCardMenuFacts pdf{.itemExists = true, .fileName = "r.pdf", .path = "/tmp/r.pdf"};
  EXPECT_EQ(
      titles(quickPasteCardMenuEntries(card(ClipboardContentType::File, "/tmp/r.pdf"), pdf, {})),
      QStringList({"复制", "下载", "粘贴文件名", "粘贴路径", "复制路径", "在 Finder 中打开", "─",
                   "OCR识别", "─", "预览", "─", "加入收藏", "自定义分类", "置项", "分享", "删除"}));
  // The facts still describe the PDF and only the snapshot's path ends in .txt, so the recognition
  // row is decided by the snapshot's path.
  const auto txt =
      titles(quickPasteCardMenuEntries(card(ClipboardContentType::File, "/tmp/a.txt"), pdf, {}));
  EXPECT_FALSE(txt.contains(QStringLiteral("OCR识别")));

  auto pinnedFavourite = card(ClipboardContentType::Image);
  pinnedFavourite.isPinned = true;
  // itemExists stays at its default of false, which leaves the pin row in the menu but disabled.
  // The changed titles come from two places: favourite from these facts, pinned from the snapshot.
  QuickPasteCardMenuFacts gone{.isFavorite = true, .hasLink = false};
  const auto rows = quickPasteCardMenuEntries(pinnedFavourite, gone, {});
  EXPECT_TRUE(titles(rows).contains(QStringLiteral("移出收藏")));
  const auto pinned = std::find_if(rows.begin(), rows.end(), [](const auto& r) {
    return r.command == QuickPasteCardMenuCommand::TogglePinned;
  });
  EXPECT_EQ(pinned->titleKey, QStringLiteral("取消置项"));
  EXPECT_FALSE(pinned->enabled) << "needs the stored item";
  EXPECT_TRUE(rows.last().destructive);
}

TEST(QuickPasteCardMenuEntries, RowsWhoseWindowCannotActAreLeftOut) {
  const QuickPasteCardMenuFacts all{.itemExists = true, .hasLink = true};
  struct Case {
    // A pointer to member names the one flag that the case switches off, so a single loop covers
    // flags of different names.
    bool QuickPasteCardMenuFacts::*window;
    ClipboardContentType type;
    std::optional<QString> path;
    QStringList expected;
  };
  // A group that loses its last row loses its separator too. For Code without preview the list
  // goes from "编辑" over one dash straight to "访问", not over two.
  const QList<Case> cases = {
      {&QuickPasteCardMenuFacts::canEdit,
       ClipboardContentType::Text,
       std::nullopt,
       {"复制", "─", "预览", "─", "访问", "生成二维码", "─", "加入收藏", "自定义分类", "置项",
        "分享", "删除"}},
      {&QuickPasteCardMenuFacts::canShowQRCode,
       ClipboardContentType::Link,
       std::nullopt,
       {"复制", "编辑", "─", "预览", "─", "访问", "─", "加入收藏", "自定义分类", "置项", "分享",
        "删除"}},
      {&QuickPasteCardMenuFacts::canPreview,
       ClipboardContentType::Code,
       std::nullopt,
       {"复制", "编辑", "─", "访问", "生成二维码", "─", "加入收藏", "自定义分类", "置项", "分享",
        "删除"}},
      // Without the preview either, the recognition row stands alone between separators.
      {&QuickPasteCardMenuFacts::canPreview,
       ClipboardContentType::Image,
       std::nullopt,
       {"复制", "下载", "─", "OCR识别", "─", "加入收藏", "自定义分类", "置项", "分享", "删除"}},
      {&QuickPasteCardMenuFacts::canRecognizeText,
       ClipboardContentType::File,
       "/tmp/r.pdf",
       {"复制", "下载", "在 Finder 中打开", "─", "预览", "─", "加入收藏", "自定义分类", "置项",
        "分享", "删除"}},
  };
  for (const Case& c : cases) {
    QuickPasteCardMenuFacts facts = all;
    // Image and file cards carry no link, so their expected lists hold neither the visit row nor
    // the QR code row.
    facts.hasLink = c.type != ClipboardContentType::Image && c.type != ClipboardContentType::File;
    // The member access binds tighter than the pointer-to-member operator, so this reads as
    // facts.*(c.window) and clears the flag in this case's copy only.
    facts.*c.window = false;
    EXPECT_EQ(titles(quickPasteCardMenuEntries(card(c.type, c.path), facts, {})), c.expected)
        << int(c.type);
  }
}

TEST(QuickPasteCardMenuEntries, ShortcutsFallBackToDefaults) {
  QuickPasteCardMenuShortcuts shortcuts;
  // Text that is no shortcut and a null string both lead to the built-in key, while the valid
  // custom one for copy is kept.
  shortcuts.share = QStringLiteral("not a shortcut");
  shortcuts.remove = QString();
  shortcuts.copy = QStringLiteral("⌘⇧X");
  const auto rows = quickPasteCardMenuEntries(card(ClipboardContentType::Text), {}, shortcuts);
  const auto find = [&](QuickPasteCardMenuCommand command) {
    return *std::find_if(rows.begin(), rows.end(),
                         [&](const auto& r) { return r.command == command; });
  };
  EXPECT_EQ(find(QuickPasteCardMenuCommand::Share).shortcut->label, QStringLiteral("⌘⇧S"));
  EXPECT_EQ(find(QuickPasteCardMenuCommand::Delete).shortcut->label, QStringLiteral("⌘⌫"));
  EXPECT_EQ(find(QuickPasteCardMenuCommand::Copy).shortcut->label, QStringLiteral("⌘⇧X"));
  EXPECT_TRUE(find(QuickPasteCardMenuCommand::Preview).drawsSpaceShortcut);
  // The symbols of the label and the key sequence are two forms of one shortcut: ⌘ becomes Ctrl
  // and ⇧ becomes Shift in Qt's portable notation.
  EXPECT_EQ(find(QuickPasteCardMenuCommand::Copy).shortcut->keySequence(KeyMappingContext::InApp),
            QKeySequence(QStringLiteral("Ctrl+Shift+X")));
}

TEST(QuickPasteCardMenuEntries, OnlyWebLinksOpen) {
  const QList<std::pair<const char*, bool>> cases = {
      {"https://example.com/a", true}, {"http://example.com", true}, {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},  {"smb://host/share", false},  {"https://", false},
  };
  for (const auto& [url, opens] : cases)
    EXPECT_EQ(quickPasteCardLinkMayOpen(QString::fromUtf8(url)), opens) << url;
}

} // namespace
} // namespace olvu
