#pragma once

#include <functional>

namespace olvu {

class QuickPasteCardGrid;
class QuickPasteInlineResults;
class QuickPasteLock;
class QuickPastePanelFlowState;
class QuickPastePanelFlows;
class QuickPasteState;
class QuickPasteTopBarInstallation;
template <class T> class Published;

// What the panel's reset reads and clears, outside the top bar and the grid.
struct QuickPastePanelFocusResetInputs {
  Published<bool>& lockArmed;
  Published<bool>& showsLaunchAtLoginPrompt;
  QuickPasteLock& lock;
  QuickPasteState& state;
  QuickPastePanelFlowState& flow;
  // The data layer's flows, none before they are made.
  std::function<QuickPastePanelFlows*()> flows;
  QuickPasteInlineResults& inlineResults;
  std::function<void()> hideRecentAppsDrawer;
};

// Every showing of the panel, a summons while it is up included, starts it afresh one turn
// after the flow's focus request: no search waiting for its pause, the search field focused
// unless the lock is armed, the default category and search mode, no strip, drawer or inline
// results, the first card selected and in view, and the cards' file checks run again. The
// text typed stays unless the mode changes (a showing clears it itself). Arming the lock takes
// the keyboard from the search field, disarming gives it back, and so does a search character
// deleted from the keyboard. Call once the top bar and the grid are built.
void installQuickPastePanelFocusReset(const QuickPastePanelFocusResetInputs& inputs,
                                      QuickPasteTopBarInstallation& topBar,
                                      QuickPasteCardGrid& grid);

} // namespace olvu
