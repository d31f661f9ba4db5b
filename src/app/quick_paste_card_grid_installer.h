#pragma once

namespace olvu {

class AppModel;
class QuickPasteCardGrid;
class QuickPasteItemCommands;
class QuickPastePanelView;
class QuickPastePanelWindowController;
class QuickPasteTransientMessages;

// What the panel's owner lends the card grid: the paste commands, the window (its context
// menu grace, outside-click brake and level) and the toasts. Any may be missing; the grid
// then does without that part.
struct QuickPasteCardGridServices {
  QuickPasteItemCommands* commands = nullptr;
  QuickPastePanelWindowController* window = nullptr;
  QuickPasteTransientMessages* messages = nullptr;
};

// Builds the card grid over the model and puts it in the panel view's grid slot; the slot
// owns it. Call once, when the panel view exists.
QuickPasteCardGrid* installQuickPasteCardGrid(AppModel& model, QuickPastePanelView& view,
                                              const QuickPasteCardGridServices& services);

} // namespace olvu
