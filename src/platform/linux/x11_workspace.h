#pragma once

#include "platform/workspace.h"

class QThread;

namespace olvu {

class X11WorkspaceWatcher;
struct WorkspaceObservation;

// The X11 workspace: a watcher thread with its own X connection keeps the frontmost and
// running applications current; this object, on the GUI thread, holds the latest state.
class X11Workspace final : public Workspace {
  Q_OBJECT
public:
  explicit X11Workspace(QObject* parent = nullptr);
  ~X11Workspace() override;

  bool activateApplication(const RunningApplication& application) override;
  bool activateWindow(quint32 windowId) override;
  bool returnFocusTo(const RunningApplication& application) override;

private:
  void apply(const WorkspaceObservation& observation);

  QThread* thread_ = nullptr;
  X11WorkspaceWatcher* watcher_ = nullptr;
};

} // namespace olvu
