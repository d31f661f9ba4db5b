/*
 * Builds the ordered rows of a card's context menu as plain data, without any widget. The kind of
 * the card and the facts decide which rows appear; each row carries its command, its source title
 * and, where it has one, a parsed shortcut. Two checks stand beside this: which cards suit text
 * recognition, and which links may be opened.
 */
#include "quickpaste/cards/quick_paste_card_menu_entries.h"

#include <QFileInfo>
#include <QUrl>

namespace olvu {

namespace {

using Command = QuickPasteCardMenuCommand;

// A text that does not parse counts as not set. When the fallback does not parse either, the row
// simply has no shortcut.
std::optional<HotKeyOption> shortcutOr(const QString& text, const char* fallback) {
  if (auto parsed = HotKeyOption::parse(text)) return parsed;
  return HotKeyOption::parse(QString::fromUtf8(fallback));
}

QuickPasteCardMenuEntry entry(Command command, const char* title,
                              std::optional<HotKeyOption> shortcut = std::nullopt) {
  QuickPasteCardMenuEntry e;
  e.command = command;
  e.titleKey = QString::fromUtf8(title);
  e.shortcut = std::move(shortcut);
  return e;
}

// A separator between groups; rows left out never leave two in a row.
void addSeparator(QList<QuickPasteCardMenuEntry>& rows) {
  // An empty list gets none either, so the menu cannot begin with a separator. A default-built
  // entry is one already.
  if (!rows.isEmpty() && rows.last().command != Command::Separator)
    rows << QuickPasteCardMenuEntry{};
}

} // namespace

bool quickPasteCardOffersTextRecognition(const QuickPasteItemSnapshot& card) {
  if (card.contentType == ClipboardContentType::Image) return true;
  if (card.contentType != ClipboardContentType::File || !card.resolvedFilePath) return false;
  static const QStringList kSuffixes = {"pdf",  "png", "jpg",  "jpeg", "gif", "bmp",
                                        "tiff", "tif", "webp", "heic", "heif"};
  // Only the part after the last dot counts, in lower case: scan.v2.PDF gives pdf and is accepted.
  return kSuffixes.contains(QFileInfo(*card.resolvedFilePath).suffix().toLower());
}

bool quickPasteCardLinkMayOpen(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // Both a host and a web scheme are required: example.com alone parses as a relative path with
  // neither, and is refused.
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QList<QuickPasteCardMenuEntry> quickPasteCardMenuEntries(const QuickPasteItemSnapshot& card,
                                                         const QuickPasteCardMenuFacts& facts,
                                                         const QuickPasteCardMenuShortcuts& s) {
  const ClipboardContentType type = card.contentType;
  const bool textual = type == ClipboardContentType::Text || type == ClipboardContentType::Link ||
                       type == ClipboardContentType::Code;
  const bool imageOrFile =
      type == ClipboardContentType::Image || type == ClipboardContentType::File;
  // For a text card that can be edited and previewed, with no pinning or link, the list becomes
  // Copy, Edit, Separator, Preview, Separator, ToggleFavorite, Categories, TogglePinned, Share,
  // Delete.
  QList<QuickPasteCardMenuEntry> rows;
  rows << entry(Command::Copy, "复制", shortcutOr(s.copy, "⌘C"));
  if (textual && facts.canEdit) rows << entry(Command::Edit, "编辑", shortcutOr(s.edit, "⌘E"));
  if (imageOrFile) rows << entry(Command::Download, "下载", shortcutOr(s.download, "⌘S"));
  if (imageOrFile && !facts.fileName.isEmpty()) {
    rows << entry(Command::PasteFileName, "粘贴文件名", shortcutOr(s.pasteFileName, "⌘N"));
  }
  if (imageOrFile && !facts.path.isEmpty()) {
    rows << entry(Command::PastePath, "粘贴路径", shortcutOr(s.pastePath, "⌘P"));
    rows << entry(Command::CopyPath, "复制路径", shortcutOr(s.copyPath, "⌘I"));
  }
  // This row has no field among the user's shortcuts, so the default applies.
  if (facts.pinnable) rows << entry(Command::PinOnScreen, "钉钉", shortcutOr({}, "⌘H"));
  if (type == ClipboardContentType::File) {
    rows << entry(Command::RevealInFolder, "在 Finder 中打开", shortcutOr(s.revealInFolder, "⌘F"));
  }
  if (facts.canRecognizeText && quickPasteCardOffersTextRecognition(card)) {
    addSeparator(rows);
    rows << entry(Command::RecognizeText, "OCR识别", shortcutOr(s.recognizeText, "⌘O"));
  }
  if (facts.canPreview) {
    addSeparator(rows);
    auto preview = entry(Command::Preview, "预览", shortcutOr(s.preview, "Space"));
    // Tested on the parsed shortcut, so a preview key the user changed is shown like other
    // shortcuts.
    if (preview.shortcut && preview.shortcut->keyCode == 49) preview.drawsSpaceShortcut = true;
    rows << preview;
  }
  addSeparator(rows);
  if (facts.hasLink) {
    rows << entry(Command::OpenLink, "访问");
    if (facts.canShowQRCode) rows << entry(Command::MakeQRCode, "生成二维码");
    addSeparator(rows);
  }
  rows << entry(Command::ToggleFavorite, facts.isFavorite ? "移出收藏" : "加入收藏",
                shortcutOr(s.toggleFavorite, "⌘K"));
  rows << entry(Command::Categories, "自定义分类");
  auto pinned = entry(Command::TogglePinned, card.isPinned ? "取消置项" : "置项");
  // Disabled rather than left out when the stored item is gone.
  pinned.enabled = facts.itemExists;
  rows << pinned;
  rows << entry(Command::Share, "分享", shortcutOr(s.share, "⌘⇧S"));
  auto remove = entry(Command::Delete, "删除", shortcutOr(s.remove, "⌘⌫"));
  remove.destructive = true;
  rows << remove;
  return rows;
}

} // namespace olvu
