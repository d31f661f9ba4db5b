#pragma once

#include "platform/workspace.h"

namespace olvu {

// An in-memory workspace that tests drive: set the frontmost and running applications and
// read back the activation requests.
class FakeWorkspace final : public Workspace {
  Q_OBJECT
public:
  using Workspace::Workspace;

  bool activateApplication(const RunningApplication& application) override;
  bool activateWindow(quint32 windowId) override;
  bool returnFocusTo(const RunningApplication& application) override;
  // Windows the fake treats as minimised: focus is never given back to them.
  void setWindowShown(quint32 windowId, bool shown) {
    if (shown)
      hiddenWindows_.removeAll(windowId);
    else if (!hiddenWindows_.contains(windowId))
      hiddenWindows_.append(windowId);
  }

  void setFrontmostApplication(const std::optional<RunningApplication>& application) {
    publishFrontmostApplication(application);
  }
  void setRunningApplications(const QList<RunningApplication>& applications) {
    publishRunningApplications(applications);
  }

  const QList<quint32>& activatedWindows() const { return activatedWindows_; }

private:
  QList<quint32> activatedWindows_;
  QList<quint32> hiddenWindows_;
};

} // namespace olvu
