/*
 * Starts a watcher on a thread of its own and republishes what it observes on the thread this
 * object lives in. Activation requests travel the other way as queued calls, so a true result
 * means only that the request was queued, not that a window came forward.
 */
#include "platform/linux/x11_workspace.h"

#include "platform/linux/x11_workspace_watcher.h"

#include <QCoreApplication>
#include <QThread>

namespace olvu {

X11Workspace::X11Workspace(QObject* parent) : Workspace(parent) {
  qRegisterMetaType<WorkspaceObservation>();
  thread_ = new QThread(this);
  thread_->setObjectName(QStringLiteral("olvu-workspace"));
  // Created without a parent, because Qt refuses to move a parented object to another thread; the
  // finished signal schedules its deletion instead.
  watcher_ = new X11WorkspaceWatcher(QCoreApplication::applicationPid());
  watcher_->moveToThread(thread_);
  connect(thread_, &QThread::started, watcher_, &X11WorkspaceWatcher::start);
  connect(thread_, &QThread::finished, watcher_, &QObject::deleteLater);
  connect(watcher_, &X11WorkspaceWatcher::observed, this, &X11Workspace::apply,
          Qt::QueuedConnection);
  thread_->start();
}

X11Workspace::~X11Workspace() {
  // The wait keeps the child QThread from being destroyed while it still runs.
  thread_->quit();
  thread_->wait();
}

bool X11Workspace::activateApplication(const RunningApplication& application) {
  quint32 window = application.windowId;
  if (window == 0) {
    for (const RunningApplication& running : runningApplications()) {
      // The last match wins; with no match the id stays 0 and activateWindow() returns false.
      if (running.isSameApplication(application)) window = running.windowId;
    }
  }
  return activateWindow(window);
}

bool X11Workspace::activateWindow(quint32 windowId) {
  if (windowId == 0) return false;
  QMetaObject::invokeMethod(
      watcher_, [w = watcher_, windowId] { w->activateWindow(windowId); }, Qt::QueuedConnection);
  return true;
}

bool X11Workspace::returnFocusTo(const RunningApplication& application) {
  const quint32 window = application.windowId;
  if (window == 0) return false;
  // Decided on the watcher's thread, where the window's state is read: the GUI thread never
  // waits for the server.
  QMetaObject::invokeMethod(
      watcher_, [w = watcher_, window] { w->activateWindowIfShown(window); }, Qt::QueuedConnection);
  return true;
}

void X11Workspace::apply(const WorkspaceObservation& observation) {
  publishRunningApplications(observation.running);
  publishFrontmostApplication(observation.frontmost);
}

} // namespace olvu
