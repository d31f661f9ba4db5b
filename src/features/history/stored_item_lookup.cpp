/*
 * Reads one history item by id through whichever store context the app has at the time of the
 * call.
 */
#include "features/history/stored_item_lookup.h"

#include "foundation/persistence/model_context.h"
#include "lifecycle/app_context.h"

namespace olvu {

std::optional<StoredClipboardItem> lookUpStoredItem(const AppContext& app, const QUuid& id) {
  persistence::ModelContext* context = app.modelContext();
  return context ? ClipboardItemLookup::clipboardItem(*context, id) : std::nullopt;
}

std::optional<StoredClipboardItem> lookUpStoredItemWithPayload(const AppContext& app,
                                                               const QUuid& id) {
  std::optional<StoredClipboardItem> stored = lookUpStoredItem(app, id);
  // An item found means there was a context, so `modelContext()` is used here without another null
  // check.
  if (!stored || !app.modelContext()->loadPayload(*stored)) return std::nullopt;
  return stored;
}

} // namespace olvu
