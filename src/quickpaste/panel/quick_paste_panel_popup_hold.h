#pragma once

class QWidget;

namespace olvu {

class QuickPastePanelWindowController;

// A menu or question the panel opens over itself (a child window, deleted when closed) holds
// the panel while it is there: its arrows, Return and Escape choose in it and never reach
// the panel's key map (which would move the card selection, paste the card behind it or hide
// the panel), and clicks in it do not dismiss the panel, until a moment after it has gone.
// `window`: the panel's window, none while it is not built.
void holdQuickPastePanelWhileOpen(QuickPastePanelWindowController* window, QWidget* popup);

} // namespace olvu
