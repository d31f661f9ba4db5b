#pragma once

#include "app/quick_paste_card_grid_actions.h"

#include <memory>

namespace olvu {

class AppModel;
class QuickPasteCardGrid;
class QuickPasteDataCardLooks;
class QuickPastePanelView;

// How the cards look over the running model (the panel's grid and the browser's cells).
std::unique_ptr<QuickPasteDataCardLooks> makeQuickPasteCardLooks(AppModel& model);

// Builds the card grid over the model and puts it in the panel view's grid slot; the slot
// owns it. Call once, when the panel view exists.
QuickPasteCardGrid* installQuickPasteCardGrid(AppModel& model, QuickPastePanelView& view,
                                              const QuickPasteCardGridServices& services);

} // namespace olvu
