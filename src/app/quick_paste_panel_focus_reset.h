#pragma once

namespace olvu {

class AppModel;
class QuickPasteCardGrid;
class QuickPasteTopBarInstallation;

// Every showing of the panel, a summons while it is up included, starts it afresh one turn
// after the flow's focus request: no search waiting for its pause, the search field focused
// unless the lock is armed, the default category and search mode, no strip, drawer or inline
// results, the first card selected and in view, and the cards' file checks run again. The
// text typed stays unless the mode changes (a showing clears it itself). Arming the lock takes
// the keyboard from the search field, disarming gives it back, and so does a search character
// deleted from the keyboard. Call once the top bar and the grid are built.
void installQuickPastePanelFocusReset(AppModel& model, QuickPasteTopBarInstallation& topBar,
                                      QuickPasteCardGrid& grid);

} // namespace olvu
