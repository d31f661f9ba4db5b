/*
 * Judges a mouse press from plain values and keeps no state: one function tells whether it belongs
 * to the panel or its companion windows, the other whether dismissal is currently permitted.
 */
#include "quickpaste/panel/quick_paste_panel_dismissal.h"

#include <algorithm>

namespace olvu {

bool QuickPastePanelDismissal::isInsidePanel(const HitTest& test) {
  if (test.panelFrame.contains(test.pointer)) return true;
  if (std::any_of(test.childFrames.begin(), test.childFrames.end(),
                  [&](const QRectF& frame) { return frame.contains(test.pointer); }))
    return true;
  if (!test.window) return false;
  switch (test.window->kind) {
  case WindowKind::Settings:
  case WindowKind::SettingsChild:
  case WindowKind::ColourPanel:
    return true;
  case WindowKind::KeyablePanel:
    return test.window->visible && test.window->hitFrame.contains(test.pointer);
  case WindowKind::Other:
    return false;
  }
  return false;
}

bool QuickPastePanelDismissal::allowsDismissal(const Brakes& brakes) {
  if (!brakes.panelVisible || brakes.interactionLocked || brakes.contextMenuDepth != 0)
    return false;
  // An invalid deadline suppresses nothing. The comparison is strict, so dismissal is allowed
  // again at the deadline itself.
  return !(brakes.suppressUntil.isValid() && brakes.now < brakes.suppressUntil);
}

} // namespace olvu
