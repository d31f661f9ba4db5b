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

  void setFrontmostApplication(const std::optional<RunningApplication>& application) {
    publishFrontmostApplication(application);
  }
  void setRunningApplications(const QList<RunningApplication>& applications) {
    publishRunningApplications(applications);
  }

  const QList<quint32>& activatedWindows() const { return activatedWindows_; }

private:
  QList<quint32> activatedWindows_;
};

} // namespace olvu
