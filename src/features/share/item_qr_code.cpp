#include "features/share/item_qr_code.h"

#include "quickpaste/cards/quick_paste_card_menu_commands.h"
#include "store/clipboard_item_lookup.h"

namespace olvu {

ItemQRCode::ItemQRCode(std::function<persistence::ModelContext*()> store)
    : store_(std::move(store)) {}

void ItemQRCode::setHost(Host host) {
  host_ = std::move(host);
}

bool ItemQRCode::show(const QUuid& itemID) {
  persistence::ModelContext* context = store_ ? store_() : nullptr;
  if (!host_ || !context) return false;
  const std::optional<StoredClipboardItem> item =
      ClipboardItemLookup::clipboardItem(*context, itemID);
  if (!item) return false;
  const std::optional<QUrl> link =
      quickPasteItemLink((*item)->detectedLinkURLString, (*item)->plainText);
  // The host tells the user when the item has no link (an empty address).
  return host_(itemID, link.value_or(QUrl())) && link.has_value();
}

} // namespace olvu
