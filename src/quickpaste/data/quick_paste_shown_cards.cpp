/*
 * Patches the two published card lists in place of a reload when one item is edited or removed.
 * Both entry points pass a change function to changeShownLists, which applies it to a copy of each
 * list and publishes the copy only if the function reports a change.
 */
#include "quickpaste/data/quick_paste_shown_cards.h"

#include "model/clipboard_item.h"
#include "model/quick_paste_item_snapshot.h"
#include "quickpaste/data/quick_paste_state.h"

#include <functional>

namespace olvu {
namespace {

using CardChange = std::function<bool(QList<QuickPasteItemSnapshot>& cards)>;

void changeShownLists(QuickPasteState& state, const CardChange& change) {
  for (Published<QList<QuickPasteItemSnapshot>>* list :
       {&state.displayedItems, &state.quickPasteSourceItems}) {
    QList<QuickPasteItemSnapshot> cards = (*list)();
    if (change(cards)) list->set(std::move(cards));
  }
}

} // namespace

namespace QuickPasteShownCards {

void showEdited(QuickPasteState& state, const ClipboardItem& before, const ClipboardItem& after) {
  const QuickPasteItemSnapshot was = before.quickPasteSnapshot();
  const QuickPasteItemSnapshot now = after.quickPasteSnapshot();
  changeShownLists(state, [&](QList<QuickPasteItemSnapshot>& cards) {
    bool changed = false;
    for (QuickPasteItemSnapshot& card : cards) {
      if (card.id != after.id) continue;
      // Compares the two rows, not the card: if the card shows a pin that both rows lack and only
      // the favourite differs, the favourite is written and the pin stays.
      const auto take = [&](auto field) {
        if (was.*field != now.*field) card.*field = now.*field;
      };
      take(&QuickPasteItemSnapshot::plainText);
      take(&QuickPasteItemSnapshot::detectedLinkURLString);
      take(&QuickPasteItemSnapshot::isFavorite);
      take(&QuickPasteItemSnapshot::isPinned);
      take(&QuickPasteItemSnapshot::pinnedAt);
      take(&QuickPasteItemSnapshot::customCategoryIDs);
      // Set for a matching card even when no field differed; without a match the list is not
      // published.
      changed = true;
    }
    return changed;
  });
}

void showRemoved(QuickPasteState& state, const QUuid& id) {
  changeShownLists(state, [&](QList<QuickPasteItemSnapshot>& cards) {
    return cards.removeIf([&](const QuickPasteItemSnapshot& card) { return card.id == id; }) > 0;
  });
}

} // namespace QuickPasteShownCards
} // namespace olvu
