#include "app/quick_paste_card_drag_data.h"
#include "quickpaste/preview/item_preview_services.h"

#include "app/app_model.h"
#include "app/quick_paste_panel_assembly.h"
#include "features/history/stored_item_lookup.h"
#include "quickpaste/browser/quick_paste_card_drag_payload.h"
#include "quickpaste/commands/materialized_image_files.h"

namespace olvu {

QMimeData* quickPasteCardDragMimeData(AppModel& model, const QuickPasteItemSnapshot& card) {
  std::optional<StoredClipboardItem> stored = lookUpStoredItem(model, card.id);
  std::optional<ClipboardItem> item;
  if (stored) item = ClipboardItem(**stored);
  QuickPasteCardDragContent content = quickPasteCardDragContent(card, item ? &*item : nullptr);
  if (item && item->contentType() == ClipboardContentType::Image) {
    // The picture comes from its PNG copy, written when the card came into view. Without one
    // the bytes are read from the store here on the GUI thread, only when the drop target asks
    // (a drag cannot wait for a worker), and the copy is started for the next drag.
    content.imageFilePath = model.previews().imageFiles().writtenPath(card.id);
    content.readImageBytes = [&model, id = card.id]() -> QByteArray {
      std::optional<StoredClipboardItem> stored = lookUpStoredItemWithPayload(model, id);
      if (!stored) return {};
      model.previews().imageFiles().prewarm(stored->object);
      return stored->object.content;
    };
  }
  return QuickPasteCardDragPayload::mimeData(content);
}

} // namespace olvu
