/*
 * Builds the panel controller through the factory from the host's callbacks and a clamped corner
 * radius, then applies level, lock and size to it.
 */
#include "quickpaste/commands/quick_paste_panel_setup.h"

#include <algorithm>

namespace olvu {

std::unique_ptr<QuickPastePanelController>
setupQuickPastePanel(const QuickPastePanelControllerFactory& factory,
                     const QuickPastePanelSetupHost& host) {
  QuickPastePanelSetupValues values;
  values.windowCornerRadius =
      std::clamp(host.cornerRadius(), 0.0, QuickPastePanelSetupValues::kMaxCornerRadius);
  values.targetScreen = host.presentationScreen;
  values.frameDidChange = host.frameDidChange;
  values.keyHandler = host.handlePanelKeyEvent;
  // Captures a copy of the host, so the callbacks outlive this call, and asks for the state at
  // each dismissal rather than fixing it now.
  values.dismissHandler = [host](const QString& reason) {
    if (quickPastePanelIgnoresDismissal(host.fullscreenBrowserVisible(), host.pinnedDisplay(),
                                        host.lockArmed(), reason))
      return;
    host.hidePanel(reason);
  };
  std::unique_ptr<QuickPastePanelController> controller = factory(values);
  if (!controller) return nullptr;
  // One resting level whether pinned or not: above other windows, kept on top.
  controller->setLevel(QuickPasteWindowLevel::Above);
  // A hidden controller is not ordered to the front here.
  if (controller->isVisible()) controller->orderFront();
  controller->setInteractionLocked(host.interactionLocked());
  controller->setContentSize(host.panelSize());
  return controller;
}

} // namespace olvu
