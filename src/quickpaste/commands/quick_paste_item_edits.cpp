/*
 * Changes the caller's item in memory, hands it to the host to save, then has the lists refreshed.
 * Text edits and pinning put the old values back when the save fails, so the item in memory keeps
 * matching the stored one. Deletion runs the other way round: the stored item goes first, and what
 * hangs on it is cleaned up after that.
 */
#include "quickpaste/commands/quick_paste_item_edits.h"

#include "foundation/json_date.h"
#include "model/clipboard_content_hashing.h"
#include "model/link_detection.h"

#include <QFileInfo>

namespace olvu {
namespace {

const QString kSaveFailed = QStringLiteral("保存失败");
const QString kSaved = QStringLiteral("保存成功");
const QString kPinned = QStringLiteral("已置项");
const QString kUnpinned = QStringLiteral("已取消置项");
const QString kRevealMissing = QStringLiteral("文件不存在，无法在 Finder 中打开");

} // namespace

QuickPasteItemEdits::QuickPasteItemEdits(Clock& clock, FileManager& fileManager, Host host)
    : clock_(clock), fileManager_(fileManager), host_(std::move(host)) {}

void QuickPasteItemEdits::applyText(ClipboardItem& item, const QString& newText) {
  item.plainText = newText;
  item.content = newText.toUtf8();
  // Counts UTF-8 bytes, not characters: "置项" is two characters but gives 6.
  item.contentByteCount = item.content.size();
  // Left in place, the old rich text would still be written beside the new text by a paste with
  // PasteFormat::RichText.
  item.richTextData.reset();
  switch (item.contentType()) {
  case ClipboardContentType::Text:
  case ClipboardContentType::Link:
    // One detection result sets both the URL and the kind, so here an item is a link exactly when
    // it has a detected URL. A link edited into ordinary words turns into text, and the reverse.
    item.detectedLinkURLString = quickPasteDetectedLinkURLString(newText);
    item.setContentType(item.detectedLinkURLString ? ClipboardContentType::Link
                                                   : ClipboardContentType::Text);
    break;
  case ClipboardContentType::Code:
    item.detectedLinkURLString.reset();
    break;
  default:
    break;
  }
  // The hash follows the text, so capture's duplicate check and the paste suppression
  // recognise the edited text.
  if (item.contentType() != ClipboardContentType::Image &&
      item.contentType() != ClipboardContentType::File)
    item.contentHash = ClipboardContentHashing::stableTextHash(newText);
}

bool QuickPasteItemEdits::updateItemText(ClipboardItem& item, const QString& newText,
                                         bool showStatusToast) {
  // Refused before the item is touched, so there is nothing to restore.
  if (newText.isEmpty()) {
    if (showStatusToast) host_.toast(kSaveFailed, true);
    return false;
  }
  const ClipboardItem kept = item;
  applyText(item, newText);
  if (!host_.save(item)) {
    // Mirrors the fields `applyText` writes; a field added there must be restored here as well, or
    // a failed save would leave the item half edited.
    item.plainText = kept.plainText;
    item.content = kept.content;
    item.contentByteCount = kept.contentByteCount;
    item.richTextData = kept.richTextData;
    item.contentTypeRaw = kept.contentTypeRaw;
    item.detectedLinkURLString = kept.detectedLinkURLString;
    item.contentHash = kept.contentHash;
    if (showStatusToast) host_.toast(kSaveFailed, true);
    return false;
  }
  host_.refreshAfterMutation(false);
  if (showStatusToast) host_.toast(kSaved, false);
  return true;
}

void QuickPasteItemEdits::revealItem(const ClipboardItem& item) {
  const std::optional<QUrl> url = item.resolvedStoredFileURL();
  // The order matters: the URL is read only once it is known to exist, and its local path only
  // once it is known to be a file URL.
  if (!url || !url->isLocalFile() || !QFileInfo::exists(url->toLocalFile())) {
    host_.banner(kRevealMissing);
    return;
  }
  fileManager_.reveal(url->toLocalFile());
}

void QuickPasteItemEdits::toggleFavorite(ClipboardItem& item) {
  item.isFavorite = !item.isFavorite;
  host_.save(item);
  host_.refreshAfterMutation(false);
}

void QuickPasteItemEdits::togglePinned(ClipboardItem& item) {
  const bool wasPinned = item.isPinned;
  // Kept because the pin time is overwritten below and flipping the flag back could not recover
  // it.
  const QDateTime keptPinnedAt = item.pinnedAt;
  item.isPinned = !wasPinned;
  // An unpinned item carries the distant past as its pin time rather than a null date.
  item.pinnedAt = wasPinned ? JsonDate::distantPast() : clock_.now();
  if (!host_.save(item)) {
    item.isPinned = wasPinned;
    item.pinnedAt = keptPinnedAt;
    host_.toast(kSaveFailed, true);
    return;
  }
  host_.refreshAfterMutation(false);
  host_.toast(item.isPinned ? kPinned : kUnpinned, false);
}

bool QuickPasteItemEdits::deleteItem(const ClipboardItem& item, bool allowsProtectedDeletion) {
  // Refused before the preview is closed, so a protected item is left with nothing changed.
  if (!allowsProtectedDeletion && item.isQuickPasteRetentionProtected()) return false;
  host_.dismissPreviewOf(item.id);
  // A failed save keeps the item, so nothing derived from it may go either.
  if (!host_.deleteAndSave(item)) return false;
  // `item` is still read here and below, so the caller's reference must stay valid after
  // `deleteAndSave` has removed the stored item.
  host_.forgetItem(item.id);
  host_.removeImageFiles(item);
  host_.deleteThumbnails(item.id);
  // Comes last, so the lists are refreshed after the item's leftovers are gone.
  host_.refreshAfterMutation(false);
  return true;
}

} // namespace olvu
