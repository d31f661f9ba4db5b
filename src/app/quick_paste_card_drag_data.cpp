#include "app/quick_paste_card_drag_data.h"

#include "app/app_model.h"
#include "foundation/persistence/model_context.h"
#include "quickpaste/browser/quick_paste_card_drag_payload.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "store/clipboard_item_lookup.h"

namespace olvu {

namespace {

std::optional<StoredClipboardItem> storedDragItem(AppModel& model, const QUuid& id) {
  persistence::ModelContext* context = model.modelContext();
  return context ? ClipboardItemLookup::clipboardItem(*context, id) : std::nullopt;
}

} // namespace

QMimeData* quickPasteCardDragMimeData(AppModel& model, const QuickPasteItemSnapshot& card) {
  std::optional<StoredClipboardItem> stored = storedDragItem(model, card.id);
  std::optional<ClipboardItem> item;
  if (stored) item = ClipboardItem(**stored);
  QuickPasteCardDragContent content = quickPasteCardDragContent(card, item ? &*item : nullptr);
  if (item && item->contentType() == ClipboardContentType::Image) {
    // The picture comes from its PNG copy, written when the card came into view. Without one
    // the bytes are read from the store here on the GUI thread, only when the drop target asks
    // (a drag cannot wait for a worker), and the copy is started for the next drag.
    content.imageFilePath = model.materializedImageFiles().writtenPath(card.id);
    content.readImageBytes = [&model, id = card.id]() -> QByteArray {
      std::optional<StoredClipboardItem> stored = storedDragItem(model, id);
      if (!stored || !model.modelContext()->loadPayload(*stored)) return {};
      model.materializedImageFiles().prewarm(stored->object);
      return stored->object.content;
    };
  }
  return QuickPasteCardDragPayload::mimeData(content);
}

} // namespace olvu
