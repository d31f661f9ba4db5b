#pragma once

#include "platform/linux/desktop_file_index_cache.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_window_facts.h"
#include "platform/workspace.h"

#include <QHash>
#include <QObject>

#include <memory>

#include <xcb/xcb.h>

class QSocketNotifier;

namespace olvu {

// One observation of the desktop, handed from the watcher thread to the GUI thread.
struct WorkspaceObservation {
  std::optional<RunningApplication> frontmost;
  QList<RunningApplication> running;
};

// Lives on its own thread with its own X connection: watches PropertyNotify on the root
// window (_NET_ACTIVE_WINDOW, _NET_CLIENT_LIST) through a socket notifier, resolves the
// windows' applications and reports each new observation. Round trips to the X server happen
// here, never on the GUI thread.
class X11WorkspaceWatcher final : public QObject {
  Q_OBJECT
public:
  explicit X11WorkspaceWatcher(qint64 ownProcessId);
  ~X11WorkspaceWatcher() override;

public Q_SLOTS:
  void start();
  void activateWindow(quint32 windowId);
  // Activates the window only while it is shown (not minimised, not unmapped).
  void activateWindowIfShown(quint32 windowId);

Q_SIGNALS:
  void observed(const olvu::WorkspaceObservation& observation);

private:
  void processEvents();
  void refresh();
  RunningApplication applicationOf(xcb_window_t window, const WindowFacts& facts,
                                   const DesktopFileIndex& index) const;

  qint64 ownProcessId_;
  std::unique_ptr<X11Connection> x11_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  X11WorkspaceAtoms atoms_;
  QSocketNotifier* notifier_ = nullptr;
  bool activeDirty_ = true;
  bool clientsDirty_ = true;
  std::optional<xcb_window_t> activeWindow_;
  QList<xcb_window_t> clients_;
  QHash<xcb_window_t, WindowFacts> facts_;
  DesktopFileIndexCache desktopIndex_;
};

} // namespace olvu

Q_DECLARE_METATYPE(olvu::WorkspaceObservation)
