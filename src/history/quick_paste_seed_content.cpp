/*
 * Builds the items a new history starts with, without storing them. Tip texts are looked up in the
 * interface language, completed with the user's shortcut labels and put behind the welcome image
 * as a list of entries. Each entry then gets its content bytes and hash, and an item dated by its
 * place in the list. The picture's bytes come from the caller, who can find the file with the path
 * look-up here. The functions share no mutable state.
 */
#include "history/quick_paste_seed_content.h"

#include "foundation/app_localization.h"
#include "foundation/app_paths.h"
#include "foundation/text/trimming.h"
#include "model/clipboard_content_hashing.h"
#include "platform/key_modifier_mapping.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace olvu {

// Fields that can't be filled stay unset rather than empty, because resolvedAppName falls through
// only on an unset name. Without an application object both names stay unset; with a plain
// QCoreApplication only the display name does.
QuickPasteSeedBundle QuickPasteSeedBundle::application() {
  QuickPasteSeedBundle bundle;
  bundle.identifier = QString::fromLatin1(AppPaths::kBundleIdentifier);
  if (QCoreApplication::instance() != nullptr) {
    bundle.name = QCoreApplication::applicationName();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
      bundle.displayName = QGuiApplication::applicationDisplayName();
  }
  return bundle;
}

namespace QuickPasteSeedContent {
namespace {

// Each tip with the shortcut it names, if any (its label takes the place of "%1").
QString QuickPasteSeedShortcuts::*const kNoShortcut = nullptr;
// The shortcut is a pointer to a member, so this constant table can name a field whose value is
// known only when defaultEntries gets its argument. Table order becomes item order, so moving a
// tip also changes its capture time.
const struct {
  const char* sourceText;
  QString QuickPasteSeedShortcuts::*shortcut;
} kTips[] = {
    {"按下%1可呼出本窗口", &QuickPasteSeedShortcuts::paste},
    {"按回车或双击条目，可将内容粘贴到屏幕光标处。", kNoShortcut},
    {"按下%1，可呼出最近使用过且当前未在运行的应用列表。",
     &QuickPasteSeedShortcuts::recentApplications},
    {"按空格键，可预览选中的剪贴板条目。", kNoShortcut},
    {"同时按下%1，可进入到截图状态。", &QuickPasteSeedShortcuts::screenshot},
    {"单击桌宠，可将当前剪贴板中的内容粘贴到光标处，双击桌宠可打开本窗口；右键单击桌宠，可发现更多"
     "功能，你也可以将桌宠移至桌面边缘，它会自动隐藏。建议将桌宠放在桌面右下角，会在每个整点有随机"
     "表情展示，也会随机播放动画哦！",
     kNoShortcut},
};

// Gives the bytes to store and the hash to file them under, or nothing for an entry that can't
// become an item.
std::optional<std::pair<QByteArray, QString>> contentAndHash(const QuickPasteSeedEntry& entry,
                                                             const QByteArray& imageData) {
  switch (entry.contentType) {
  case ClipboardContentType::File:
    return std::nullopt;
  case ClipboardContentType::Image:
    return std::pair{imageData, ClipboardContentHashing::bytesHash(imageData)};
  case ClipboardContentType::Code:
    // The bytes keep the outer whitespace while the hash ignores it: "  x = 1\n" is stored whole
    // but hashed as "x = 1", so snippets that differ only at their ends share a hash.
    return std::pair{entry.plainText.toUtf8(),
                     ClipboardContentHashing::bytesHash(
                         text::trimmedWhitespaceAndNewlines(entry.plainText).toUtf8())};
  case ClipboardContentType::Text:
  case ClipboardContentType::Link:
    return std::pair{entry.plainText.toUtf8(),
                     ClipboardContentHashing::stableTextHash(entry.plainText)};
  }
  return std::nullopt;
}

} // namespace

QList<QuickPasteSeedEntry> defaultEntries(const QuickPasteSeedShortcuts& shortcuts) {
  // The resource name and extension only describe the image: makeClipboardItems takes the bytes it
  // is given, and bundledImagePath spells out "welcome.png" itself, so a renamed picture has to be
  // changed in both places.
  QList<QuickPasteSeedEntry> list{
      {ClipboardContentType::Image, QString(), QStringLiteral("welcome"), QStringLiteral("png")}};
  for (const auto& tip : kTips) {
    // The Chinese source text is the look-up key. A translation of a tip with a shortcut must keep
    // "%1", or the label has nowhere to go.
    QString text = AppLocalization::currentString(QString::fromUtf8(tip.sourceText));
    // Stored labels are glyphs; the tips name the global keys as the desktop does.
    if (tip.shortcut)
      text = text.arg(shortcutDisplayText(shortcuts.*tip.shortcut, KeyMappingContext::Global));
    list.append({ClipboardContentType::Text, text, std::nullopt, std::nullopt});
  }
  return list;
}

std::optional<QString> bundledImagePath(const QuickPasteSeedBundle& bundle) {
  for (const char* folder : {"/Resources/QuickPasteSeedContent/", "/QuickPasteSeedContent/", "/"}) {
    const QString path = bundle.resourceRoot + QLatin1StringView(folder) + "welcome.png";
    // The first regular file wins. With the root ":" the first candidate is
    // ":/Resources/QuickPasteSeedContent/welcome.png".
    if (QFileInfo(path).isFile()) return path;
  }
  return std::nullopt;
}

QString resolvedAppName(const QuickPasteSeedBundle& bundle) {
  return bundle.displayName.value_or(bundle.name.value_or(QStringLiteral("Olvu")));
}

QList<ClipboardItem> makeClipboardItems(const QByteArray& imageData, const QDateTime& referenceDate,
                                        const std::optional<QString>& appBundleID,
                                        const QString& appName,
                                        const QuickPasteSeedShortcuts& shortcuts) {
  return makeClipboardItems(defaultEntries(shortcuts), imageData, referenceDate, appBundleID,
                            appName);
}

QList<ClipboardItem> makeClipboardItems(const QList<QuickPasteSeedEntry>& entries,
                                        const QByteArray& imageData, const QDateTime& referenceDate,
                                        const std::optional<QString>& appBundleID,
                                        const QString& appName) {
  QList<ClipboardItem> items;
  for (qsizetype position = 0; position < entries.size(); ++position) {
    const QuickPasteSeedEntry& entry = entries[position];
    const auto content = contentAndHash(entry, imageData);
    // A skipped entry still uses up its position: for image, file, text the two items are dated 0
    // and 2 seconds before the reference.
    if (!content) continue;
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.content = content->first;
    // Counts bytes, not characters, as the storage query takes this number for the size of the
    // content.
    item.contentByteCount = content->first.size();
    item.setContentType(entry.contentType);
    item.plainText = entry.contentType == ClipboardContentType::Image ? QString() : entry.plainText;
    item.appBundleId = appBundleID;
    item.appName = appName;
    item.timestamp = referenceDate.addSecs(-position);
    item.contentHash = content->second;
    item.setFileTextExtractionStatus(FileTextExtractionStatus::NotNeeded);
    item.setOcrStatus(OCRExtractionStatus::NotNeeded);
    items.append(item);
  }
  return items;
}

} // namespace QuickPasteSeedContent
} // namespace olvu
