// The QR code of an item's link: the card menu asks the model, the panel hosts the code.
#include "app/app_model.h"
#include "quickpaste/cards/quick_paste_card_menu_commands.h"
#include "store/clipboard_item_lookup.h"

namespace olvu {

void AppModel::setQuickPasteQRCodeHost(
    std::function<bool(const QUuid& itemID, const QUrl& link)> host) {
  quickPasteQRCodeHost_ = std::move(host);
}

bool AppModel::showQuickPasteQRCode(const QUuid& itemID) {
  if (!quickPasteQRCodeHost_ || !context_) return false;
  const std::optional<StoredClipboardItem> item =
      ClipboardItemLookup::clipboardItem(*context_, itemID);
  if (!item) return false;
  const std::optional<QUrl> link =
      quickPasteItemLink((*item)->detectedLinkURLString, (*item)->plainText);
  // The host tells the user when the item has no link (an empty address).
  return quickPasteQRCodeHost_(itemID, link.value_or(QUrl())) && link.has_value();
}

} // namespace olvu
