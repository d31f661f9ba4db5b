#pragma once

#include "quickpaste/commands/quick_paste_item_edits.h"

#include <QUuid>

#include <functional>

namespace olvu {

class AppModel;
class QuickPasteTransientMessages;

// The item edits of the cards (favourite, pin to top, reveal, deletion) over the model's
// main context: each runs on the stored item fetched afresh, so the edit writes the row it
// read. A deletion closes a preview of the item, drops it from the stack and the usage
// order, its image files and thumbnails, as every other deletion does. GUI thread.
class QuickPasteCardItemEditing {
public:
  // `messages` may be missing: the texts then go unseen.
  QuickPasteCardItemEditing(AppModel& model, QuickPasteTransientMessages* messages);

  // Runs `change` with the edits bound to the stored item; false when the item is gone.
  bool edit(const QUuid& itemID,
            const std::function<bool(QuickPasteItemEdits&, ClipboardItem&)>& change);
  // Deletes the item (a protected one only with `allowsProtected`) and, once the deletion is
  // saved, records it for undo. False when nothing was deleted.
  bool deleteItem(const QUuid& itemID, bool allowsProtected);
  // Selects the item's file in the file manager, or says it is gone. `item` is read whole: a
  // file kept by its bookmark alone has its place in the payload.
  void reveal(const ClipboardItem& item);

private:
  // The edits over the model, writing through `save`.
  QuickPasteItemEdits made(std::function<bool(ClipboardItem&)> save) const;

  AppModel& model_;
  QuickPasteTransientMessages* messages_;
};

} // namespace olvu
