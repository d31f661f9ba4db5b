#pragma once

#include "platform/linux/desktop_file_index_cache.h"
#include "platform/linux/x11_window_facts.h"
#include "platform/workspace.h"

#include <xcb/xcb.h>

#include <optional>

namespace olvu {

// Names the client that owns a selection, as the rest of Olvu names applications: the facts
// of the owner's window (the process from its _NET_WM_PID, else from the X-Resource
// extension's client id, as many clipboard windows do not say) through the application
// identity resolver. Read when the ownership changes, while the owner is still there. Runs on
// the thread of its connection.
class X11SelectionOwnerIdentity {
public:
  X11SelectionOwnerIdentity(xcb_connection_t* connection, qint64 ownProcessId);

  // Nothing when the window says nothing that names an application.
  std::optional<RunningApplication> identify(xcb_window_t owner);

private:
  qint64 clientProcessId(xcb_window_t window) const;

  xcb_connection_t* connection_;
  qint64 ownProcessId_;
  X11WorkspaceAtoms atoms_;
  bool hasResourceExtension_ = false;
  DesktopFileIndexCache desktopIndex_;
};

} // namespace olvu
