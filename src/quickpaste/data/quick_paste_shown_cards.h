#pragma once

#include <QUuid>

namespace olvu {

struct ClipboardItem;
class QuickPasteState;

// The cards on show follow an item change that the store takes only later (an exclusive job
// has it): the lists take the change at once; the refresh after the store write replaces them.
namespace QuickPasteShownCards {

// The card of the item (when shown) takes the user-editable fields (text, link, favourite,
// pin, categories) that differ between `before` and `after`; the rest stays as shown (a
// change kept earlier may be on show but not yet in the row `before` was read from).
void showEdited(QuickPasteState& state, const ClipboardItem& before, const ClipboardItem& after);
// The card of the item leaves the lists.
void showRemoved(QuickPasteState& state, const QUuid& id);

} // namespace QuickPasteShownCards
} // namespace olvu
