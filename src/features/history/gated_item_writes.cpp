/*
 * Edits and deletes history items through the app's store write runner. A result from the runner
 * means the write has run, and it is returned as it is; no result means the write is kept, and
 * only then are the shown cards changed here.
 */
#include "features/history/gated_item_writes.h"

#include "foundation/persistence/model_context.h"
#include "lifecycle/app_context.h"
#include "quickpaste/data/quick_paste_shown_cards.h"
#include "settings/settings_access.h"
#include "store/clipboard_item_lookup.h"

namespace olvu::GatedItemWrites {

bool save(AppContext& app, QuickPasteState& shown, const StoredClipboardItem& edited) {
  // Only what this edit changed: another change kept before it must survive it.
  const std::optional<bool> saved = app.storeWriteRunner()(
      [id = edited->id, changes = edited.toRecord()](persistence::ModelContext& context) {
        std::optional<StoredClipboardItem> stored = ClipboardItemLookup::clipboardItem(context, id);
        if (!stored) return false;
        persistence::Record record = changes;
        // The row found now decides the identity, since the one read with the edit may belong to
        // another store.
        record.objectID = stored->objectID;
        context.update(StoredClipboardItem::entity(), record);
        return SettingsAccess::saveContext(context); // rolls the context back when it fails
      });
  if (saved) return *saved;
  // The item as it was before the edit, rebuilt from `stored` without the changes, so the cards
  // get both versions.
  const ClipboardItem before =
      StoredClipboardItem::fromRecord({edited.objectID, edited.stored, {}}).object;
  QuickPasteShownCards::showEdited(shown, before, *edited);
  return true;
}

bool remove(AppContext& app, QuickPasteState& shown, const QUuid& id) {
  const std::optional<bool> saved =
      app.storeWriteRunner()([id](persistence::ModelContext& context) {
        std::optional<StoredClipboardItem> stored = ClipboardItemLookup::clipboardItem(context, id);
        if (!stored) return false;
        context.remove(*stored);
        return SettingsAccess::saveContext(context);
      });
  if (saved) return *saved;
  QuickPasteShownCards::showRemoved(shown, id);
  return true;
}

} // namespace olvu::GatedItemWrites
