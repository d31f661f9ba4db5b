#pragma once

#include "platform/workspace.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace olvu {

class Clock;

// Which other application the user last worked in: the source a copy is credited to and the
// target a paste goes to, with Olvu's own windows never counted. GUI thread.
class FrontmostApplicationTracker final : public QObject {
  Q_OBJECT
public:
  // `announce` hears of every other application that becomes frontmost, with the time.
  using Announce = std::function<void(const RunningApplication&, const QDateTime&)>;
  FrontmostApplicationTracker(Workspace& workspace, QString ownBundleId, Clock& clock,
                              Announce announce);

  // Reads the application in front now, then follows the workspace's activations.
  void start();
  void stop();

  std::optional<qint64> lastExternalFrontmostProcessID() const { return lastExternalProcessID_; }
  bool isThisApplication(const RunningApplication& application) const;
  void refreshLastExternalFrontmostApplication();
  // The copy's source: the application in front, else the last other one still running.
  std::optional<RunningApplication> resolveClipboardSourceApplication() const;
  // The paste's target: the last other application still running, else the one in front.
  std::optional<RunningApplication> resolvePasteTargetApplication() const;

private:
  void handleApplicationActivated(const RunningApplication& application);

  Workspace& workspace_;
  QString ownBundleId_;
  Clock& clock_;
  Announce announce_;
  std::optional<qint64> lastExternalProcessID_;
  QMetaObject::Connection workspaceObserver_;
};

} // namespace olvu
