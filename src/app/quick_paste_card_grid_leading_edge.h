#pragma once

namespace olvu {

class AppModel;
class QuickPasteCardGrid;
class QuickPastePanelView;

// The way back to the first card: the search bar's button shows while the card row is
// scrolled away from its start and takes the row back there. Call once the top bar and the
// grid are in the panel view.
void installQuickPasteCardGridLeadingEdge(AppModel& model, QuickPastePanelView& view,
                                          QuickPasteCardGrid& grid);

} // namespace olvu
