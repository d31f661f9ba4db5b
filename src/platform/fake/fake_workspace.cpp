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

} // namespace olvu
