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
// identity resolver. The facts are read when the ownership changes, while the owner is still
// there; naming them may wait for the installed applications' index (read in full on first
// use and after an installation), so a reader resolves them once the contents are in. Runs on
// the thread of its connection.
class X11SelectionOwnerIdentity {
public:
  struct OwnerFacts {
    xcb_window_t window = XCB_WINDOW_NONE;
    WindowFacts facts;
  };

  X11SelectionOwnerIdentity(xcb_connection_t* connection, qint64 ownProcessId);

  // A few round trips to the server and a look into /proc; nothing when there is no owner.
  std::optional<OwnerFacts> readFacts(xcb_window_t owner) const;
  // Nothing when the window says nothing that names an application.
  std::optional<RunningApplication> resolve(const OwnerFacts& owner);
  std::optional<RunningApplication> identify(xcb_window_t owner);

private:
  xcb_connection_t* connection_;
  qint64 ownProcessId_;
  X11WorkspaceAtoms atoms_;
  DesktopFileIndexCache desktopIndex_;
};

} // namespace olvu
