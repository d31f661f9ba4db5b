/*
 * Ties the search bar's button to the card row: the state's scroll flag shows or hides it, and its
 * click scrolls the grid back.
 */
#include "quickpaste/feature/quick_paste_card_grid_leading_edge.h"

#include "quickpaste/cards/quick_paste_card_grid.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/panel/quick_paste_panel_view.h"
#include "quickpaste/searchbar/quick_paste_search_bar.h"

namespace olvu {

void installQuickPasteCardGridLeadingEdge(QuickPasteState& state, QuickPastePanelView& view,
                                          QuickPasteCardGrid& grid) {
  auto* bar = view.topBarSlot()->findChild<QuickPasteSearchBar*>();
  if (!bar) return;
  state.isCardGridScrolledAwayFromLeadingEdge.observe(bar, [bar, &state, &grid] {
    // Being scrolled away is not enough: without a target card the button would lead nowhere. Both
    // are read afresh when the flag changes.
    bar->setScrollToFirstAvailable(state.isCardGridScrolledAwayFromLeadingEdge() &&
                                   grid.leadingScrollTargetID().has_value());
  });
  QObject::connect(bar, &QuickPasteSearchBar::scrollToFirstCardRequested, &grid,
                   &QuickPasteCardGrid::scrollToLeadingEdge);
}

} // namespace olvu
