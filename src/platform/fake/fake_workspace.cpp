/*
 * Records activation requests and makes the matching running application frontmost at once, so
 * both can be read back without a window system.
 */
#include "platform/fake/fake_workspace.h"

namespace olvu {

bool FakeWorkspace::activateApplication(const RunningApplication& application) {
  return activateWindow(application.windowId);
}

bool FakeWorkspace::activateWindow(quint32 windowId) {
  if (windowId == 0) return false;
  activatedWindows_.append(windowId);
  for (const RunningApplication& app : runningApplications()) {
    if (app.windowId == windowId) setFrontmostApplication(app);
  }
  return true;
}

bool FakeWorkspace::returnFocusTo(const RunningApplication& application) {
  if (application.windowId == 0) return false;
  // A hidden window still counts as handled: true is returned, with no activation recorded.
  if (!hiddenWindows_.contains(application.windowId)) activateWindow(application.windowId);
  return true;
}

} // namespace olvu
