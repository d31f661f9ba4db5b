#pragma once

namespace olvu {

class QuickPasteCardGrid;
class QuickPastePanelView;
class QuickPasteState;

// The way back to the first card: the search bar's button shows while the card row is
// scrolled away from its start and takes the row back there. Call once the top bar and the
// grid are in the panel view.
void installQuickPasteCardGridLeadingEdge(QuickPasteState& state, QuickPastePanelView& view,
                                          QuickPasteCardGrid& grid);

} // namespace olvu
