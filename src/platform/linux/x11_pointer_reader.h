#pragma once

#include <QPointF>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

#include <xcb/xcb.h>

namespace olvu {

// One answer of the X server about the pointer: where it is in Qt's global space, the
// modifier and button state with it (the core protocol's mask), and the number of the request
// it answers (events carry the number of the last request handled before them, which orders
// them against the read).
struct X11PointerRead {
  QPointF position;
  quint16 mask = 0;
  quint32 sequence = 0;
};

// Reads the pointer on a connection without waiting for the server: a read is asked for, and
// its answer is taken once it has come (the owner takes answers when the connection's socket
// has something to read). The newest position known is at hand meanwhile. Reads asked with a
// follow-up run their follow-ups in the order asked, so what they report keeps the order of
// the events that asked. One thread.
class X11PointerReader {
public:
  using FollowUp = std::function<void(const X11PointerRead&)>;

  X11PointerReader(xcb_connection_t* connection, xcb_window_t root);
  ~X11PointerReader();
  X11PointerReader(const X11PointerReader&) = delete;
  X11PointerReader& operator=(const X11PointerReader&) = delete;

  // Asks for the position, unless a read asked this way is already on its way.
  void ask();
  // Asks for the position now; `followUp` runs with its answer (or the newest known when the
  // server gives none), after the follow-ups asked before.
  void askThen(FollowUp followUp);
  // Runs `followUp` once every follow-up asked before has run: at once when none waits.
  void after(std::function<void()> followUp);
  // Takes the answers that have come, in order, and runs their follow-ups. True when any came.
  bool take();
  // Asks for the position and waits for the answer for `longest` at most (without taking
  // the answers of earlier reads); the newest position known when it does not come in time.
  std::optional<QPointF> readWithin(std::chrono::milliseconds longest);

  // The newest position known, read by the answer numbered `latestSequence()`.
  std::optional<QPointF> latest() const { return latest_; }
  quint32 latestSequence() const { return latestSequence_; }
  // Runs for each answer newer than every one before it, before its follow-up.
  void setOnRead(std::function<void(const X11PointerRead&)> onRead) { onRead_ = std::move(onRead); }
  // Runs after each read sent: sending may read what the server sent meanwhile off the
  // socket (xcb does, to keep a full pipe moving), which the socket then no longer announces.
  void setOnSent(std::function<void()> onSent) { onSent_ = std::move(onSent); }

private:
  struct Pending {
    std::optional<xcb_query_pointer_cookie_t> cookie;
    FollowUp followUp;
    std::function<void()> plain;
  };
  xcb_query_pointer_cookie_t send();
  // Takes in an answer; false when it is older than the newest known.
  bool learn(const xcb_query_pointer_reply_t& reply, quint32 sequence);

  xcb_connection_t* connection_;
  xcb_window_t root_;
  std::deque<Pending> pending_;
  // The read asked by `ask()` while it is on its way.
  std::optional<unsigned int> asked_;
  std::optional<QPointF> latest_;
  quint32 latestSequence_ = 0;
  std::function<void(const X11PointerRead&)> onRead_;
  std::function<void()> onSent_;
};

// A point in the root window's pixels in Qt's global space (scaled per screen as Qt does).
QPointF qtGlobalFromRootPixels(QPoint native);

} // namespace olvu
