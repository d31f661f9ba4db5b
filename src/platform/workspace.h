#pragma once

#include "platform/application_identity.h"

#include <QList>
#include <QMetaType>
#include <QObject>

#include <optional>

namespace olvu {

// A running application as seen through its top-level windows.
struct RunningApplication {
  ApplicationIdentity identity;
  qint64 processId = 0; // 0 when its windows do not say
  quint32 windowId = 0; // the active window for the frontmost application, else its first one

  const QString& bundleId() const { return identity.bundleId; }
  const QString& name() const { return identity.name; }
  // Two values name the same application when their process and id agree.
  bool isSameApplication(const RunningApplication& other) const {
    return processId == other.processId && identity.bundleId == other.identity.bundleId;
  }
  bool operator==(const RunningApplication&) const = default;
};

// The desktop's windows and applications: which application is in front, which are running,
// and activating them. Every getter answers from state the backend keeps current, so calls on
// the GUI thread never wait for the display server.
class Workspace : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

  // The application that owns the active window (_NET_ACTIVE_WINDOW); may be Olvu itself.
  std::optional<RunningApplication> frontmostApplication() const { return frontmost_; }
  // One entry per application (process and id) that has a managed top-level window.
  QList<RunningApplication> runningApplications() const { return running_; }
  // Asks the window manager to activate the application's window; false when it has none.
  virtual bool activateApplication(const RunningApplication& application) = 0;
  virtual bool activateWindow(quint32 windowId) = 0;
  // Gives the keyboard back to the application's window after one of Olvu's panels had it,
  // but only while that window is still shown: a window minimised (or unmapped) meanwhile is
  // left as the user left it, and the window manager decides who gets the focus. False when
  // there is no window to ask about.
  virtual bool returnFocusTo(const RunningApplication& application) = 0;

Q_SIGNALS:
  // Emitted once each time a different application becomes frontmost.
  void applicationActivated(const olvu::RunningApplication& application);
  void runningApplicationsChanged();

protected:
  // Backends report what they observed. A different application than the last one activated
  // emits applicationActivated once; no active window, or another window of the same
  // application, only updates the state.
  void publishFrontmostApplication(const std::optional<RunningApplication>& application);
  void publishRunningApplications(const QList<RunningApplication>& applications);

private:
  std::optional<RunningApplication> frontmost_;
  std::optional<RunningApplication> lastActivated_;
  QList<RunningApplication> running_;
};

} // namespace olvu

Q_DECLARE_METATYPE(olvu::RunningApplication)
