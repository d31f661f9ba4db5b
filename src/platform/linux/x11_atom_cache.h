#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <xcb/xcb.h>

namespace olvu {

// Atoms and their names in both directions for one connection, asked of the server once each.
// Used on the connection's own thread only.
class X11AtomCache {
public:
  explicit X11AtomCache(xcb_connection_t* connection) : connection_(connection) {}

  // XCB_ATOM_NONE when the server does not answer.
  xcb_atom_t atom(const QByteArray& name);
  // Empty when the atom is unknown.
  QByteArray name(xcb_atom_t atom);
  // Asks for the names not known yet in one pipelined round.
  void learnNames(const QList<xcb_atom_t>& atoms);

private:
  void remember(xcb_atom_t atom, const QByteArray& name);

  xcb_connection_t* connection_;
  QHash<QByteArray, xcb_atom_t> atoms_;
  QHash<xcb_atom_t, QByteArray> names_;
};

} // namespace olvu
