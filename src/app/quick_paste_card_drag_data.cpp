#include "app/quick_paste_card_drag_data.h"

#include "app/app_model.h"
#include "app/quick_paste_card_grid_installer.h"
#include "foundation/persistence/model_context.h"
#include "quickpaste/browser/quick_paste_card_drag_payload.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "store/clipboard_item_lookup.h"

namespace olvu {

QMimeData* quickPasteCardDragMimeData(AppModel& model, const QuickPasteItemSnapshot& card) {
  persistence::ModelContext* context = model.modelContext();
  std::optional<StoredClipboardItem> stored =
      context ? ClipboardItemLookup::clipboardItem(*context, card.id) : std::nullopt;
  const bool image = stored && (*stored)->contentType() == ClipboardContentType::Image;
  // The drop target asks for the picture itself: a drag cannot wait for a worker.
  if (image && !(*stored)->resolvedStoredFileURL()) (void)context->loadPayload(*stored);
  std::optional<ClipboardItem> item;
  if (stored) item = ClipboardItem(**stored);
  QuickPasteCardDragContent content = quickPasteCardDragContent(card, item ? &*item : nullptr);
  if (image) {
    MaterializedImageFiles& files = model.materializedImageFiles();
    content.imageFilePath = files.existingPath(*item);
    if (!content.imageFilePath) files.prewarm(*item);
  }
  return QuickPasteCardDragPayload::mimeData(content);
}

} // namespace olvu
