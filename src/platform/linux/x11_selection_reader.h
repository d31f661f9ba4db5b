#pragma once

#include <QByteArray>
#include <QList>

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

// Events that arrive while a thread waits for one of its own and are not part of that wait;
// the sink must not free them.
using X11EventSink = std::function<void(xcb_generic_event_t*)>;

// Waits for the next event of `connection` until `deadline`, checking `shouldAbort` at least
// every 50 ms. Returns nullptr on time-out, abort or a broken connection. The caller frees.
xcb_generic_event_t* waitForX11Event(xcb_connection_t* connection,
                                     std::chrono::steady_clock::time_point deadline,
                                     const std::function<bool()>& shouldAbort);

// What an owner answered: the bytes and the type it gave them (for TEXT, the encoding).
struct X11SelectionData {
  QByteArray bytes;
  xcb_atom_t type = XCB_ATOM_NONE;
};

// Reads one target of a selection into a property of our own window, following the INCR
// protocol for large transfers. The window must select PropertyChange events. Blocking; runs
// on the thread that owns the connection.
//
// Each request goes into the next of `properties` and carries the time of the change it
// reads, and only the answer naming our window, the selection, the target, that property and
// that time is taken: an owner that answers an abandoned request late (after another
// application took the selection) writes into a property no current request waits for, and
// its notice is dropped.
class X11SelectionReader {
public:
  using EventSink = X11EventSink;

  X11SelectionReader(xcb_connection_t* connection, xcb_window_t window,
                     QList<xcb_atom_t> properties, xcb_atom_t incrAtom);

  // `time` is the server time of the change being read (XCB_CURRENT_TIME only when none is
  // known). Gives up when `shouldAbort` says so, also right after an event passed to
  // `otherEvents`, so an answer queued behind the event that made it true is never taken.
  std::optional<X11SelectionData> read(xcb_atom_t selection, xcb_atom_t target,
                                       xcb_timestamp_t time, const X11ReadLimits& limits,
                                       const std::function<bool()>& shouldAbort,
                                       const EventSink& otherEvents = {});

private:
  // Reads and deletes the whole property; `type` receives its type.
  std::optional<QByteArray> takeProperty(xcb_atom_t property, xcb_atom_t* type, qint64 maxBytes);

  xcb_connection_t* connection_;
  xcb_window_t window_;
  QList<xcb_atom_t> properties_;
  qsizetype next_ = 0;
  xcb_atom_t incr_;
};

} // namespace olvu
