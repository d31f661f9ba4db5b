#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <optional>

namespace olvu {

struct X11ReadLimits {
  // A read fails when the owner sends nothing for this long (also between INCR chunks).
  std::chrono::milliseconds idleTimeout{3000};
  qint64 maxBytes = qint64(256) * 1024 * 1024;
};

// Waits for the next event of `connection` until `deadline`, checking `shouldAbort` at least
// every 50 ms. Returns nullptr on time-out, abort or a broken connection. The caller frees.
xcb_generic_event_t* waitForX11Event(xcb_connection_t* connection,
                                     std::chrono::steady_clock::time_point deadline,
                                     const std::function<bool()>& shouldAbort);

// Reads one target of a selection into a property of our own window, following the INCR
// protocol for large transfers. The window must select PropertyChange events. Blocking; runs
// on the thread that owns the connection.
class X11SelectionReader {
public:
  // Events that arrive during a read and are not part of it; the sink must not free them.
  using EventSink = std::function<void(xcb_generic_event_t*)>;

  X11SelectionReader(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                     xcb_atom_t incrAtom);

  std::optional<QByteArray> read(xcb_atom_t selection, xcb_atom_t target,
                                 const X11ReadLimits& limits,
                                 const std::function<bool()>& shouldAbort,
                                 const EventSink& otherEvents = {});

private:
  // Reads and deletes the whole property; `type` receives its type.
  std::optional<QByteArray> takeProperty(xcb_atom_t* type, qint64 maxBytes);

  xcb_connection_t* connection_;
  xcb_window_t window_;
  xcb_atom_t property_;
  xcb_atom_t incr_;
};

} // namespace olvu
