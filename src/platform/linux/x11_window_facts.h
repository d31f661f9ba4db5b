#pragma once

#include "platform/application_identity.h"

#include <QList>

#include <xcb/xcb.h>

#include <optional>

namespace olvu {

// The atoms the workspace backend reads, interned once per connection.
struct X11WorkspaceAtoms {
  xcb_atom_t netActiveWindow = XCB_ATOM_NONE;
  xcb_atom_t netClientList = XCB_ATOM_NONE;
  xcb_atom_t netWmPid = XCB_ATOM_NONE;
  xcb_atom_t gtkApplicationId = XCB_ATOM_NONE;
  xcb_atom_t kdeDesktopFile = XCB_ATOM_NONE;
  xcb_atom_t netWmState = XCB_ATOM_NONE;
  xcb_atom_t netWmStateHidden = XCB_ATOM_NONE;
  // The X-Resource extension tells a client's process (version 1.2 and later): the fallback
  // for windows without _NET_WM_PID (Tk's, many clipboard owners').
  bool resourceClientIds = false;

  static X11WorkspaceAtoms intern(xcb_connection_t* connection);
};

// The window named by the root's _NET_ACTIVE_WINDOW; nothing when it is unset or None.
std::optional<xcb_window_t> readActiveWindow(xcb_connection_t* connection,
                                             const X11WorkspaceAtoms& atoms, xcb_window_t root);
// The managed top-level windows (_NET_CLIENT_LIST) in mapping order.
QList<xcb_window_t> readClientList(xcb_connection_t* connection, const X11WorkspaceAtoms& atoms,
                                   xcb_window_t root);
// Whether the window is on screen for the user: mapped (viewable) and not hidden by the window
// manager (minimised windows are unmapped or marked _NET_WM_STATE_HIDDEN). False for a window
// that is gone.
bool isWindowShown(xcb_connection_t* connection, const X11WorkspaceAtoms& atoms,
                   xcb_window_t window);
// The target of /proc/<pid>/exe; empty when unreadable.
QString processExecutablePath(qint64 processId);
// The identity facts of each window, asked for in one pipelined round of requests. The
// process is the window's _NET_WM_PID, else the X-Resource extension's client id of the
// window (a second round, only for the windows that need it); the executable comes from
// /proc/<pid>/exe.
QList<WindowFacts> readWindowFacts(xcb_connection_t* connection, const X11WorkspaceAtoms& atoms,
                                   const QList<xcb_window_t>& windows);

} // namespace olvu
