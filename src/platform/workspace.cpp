/*
 * Keeps the desktop state a backend reports, storing it before any signal so that slots reading
 * the getters see the new values.
 */
#include "platform/workspace.h"

namespace olvu {

void Workspace::publishFrontmostApplication(const std::optional<RunningApplication>& application) {
  frontmost_ = application;
  // lastActivated_ is left alone, so A, then none, then A again emits only once.
  if (!application) return;
  if (lastActivated_ && lastActivated_->isSameApplication(*application)) {
    lastActivated_ = application;
    return;
  }
  lastActivated_ = application;
  Q_EMIT applicationActivated(*application);
}

void Workspace::publishRunningApplications(const QList<RunningApplication>& applications) {
  if (applications == running_) return;
  running_ = applications;
  Q_EMIT runningApplicationsChanged();
}

} // namespace olvu
