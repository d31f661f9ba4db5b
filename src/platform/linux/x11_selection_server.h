#pragma once

#include "platform/linux/x11_atom_cache.h"
#include "platform/pasteboard.h"

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <utility>

namespace olvu {

// Tells the requestor of `request` where its answer is: `property`, or None for a refusal.
void sendSelectionNotify(xcb_connection_t* connection, const xcb_selection_request_event_t& request,
                         xcb_atom_t property);

// Olvu as the owner of a selection: takes ownership with a real server time, answers
// TARGETS, TIMESTAMP, MULTIPLE and the offered targets as ICCCM asks of owners, and sends
// data above 1 MiB with the INCR protocol. Runs on the thread of its connection; the window
// must be the connection's own.
class X11SelectionServer {
public:
  // Target name -> bytes, in the order the targets are offered.
  using Offer = QList<std::pair<QByteArray, QByteArray>>;
  // Targets whose bytes are still being made; offered after `Offer`.
  using PendingOffer = QList<std::pair<QByteArray, std::shared_ptr<PendingPasteboardData>>>;

  X11SelectionServer(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t selection,
                     X11AtomCache& atoms);

  // Takes the selection at `time` (a server time, not CurrentTime) to serve `offer`. False
  // when the server did not give it to us (another client took it at a later time).
  // A request for a pending target waits for its bytes (at most kPendingWait).
  bool own(const Offer& offer, xcb_timestamp_t time, const PendingOffer& pending = {});
  bool owns() const { return owns_; }
  // Handles the events of the owner's side (requests, losing the selection, INCR progress,
  // requestors going away); false for any other event.
  bool handle(const xcb_generic_event_t* event);

private:
  struct IncrTransfer {
    xcb_window_t requestor;
    xcb_atom_t property;
    xcb_atom_t type;
    QByteArray data;
    qsizetype sent = 0;
  };

  void serve(const xcb_selection_request_event_t* request);
  // Writes `target` into `property` of `requestor`; false when it is not offered.
  bool convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property);
  // Moves a pending target whose bytes are ready (waiting for them) into the offer.
  void resolvePending(const QByteArray& name);
  // Converts each (target, property) pair listed in `property`; the pairs that failed get
  // None as their property, as ICCCM asks.
  bool convertMultiple(xcb_window_t requestor, xcb_atom_t property);
  void continueTransfer(const xcb_property_notify_event_t* notify);
  // True when `time` is not before the time we took the selection (or is CurrentTime).
  bool isCurrent(xcb_timestamp_t time) const;

  xcb_connection_t* connection_;
  xcb_window_t window_;
  xcb_atom_t selection_;
  X11AtomCache& atoms_;
  xcb_atom_t targets_;
  xcb_atom_t timestamp_;
  xcb_atom_t multiple_;
  xcb_atom_t atomPair_;
  xcb_atom_t incr_;
  bool owns_ = false;
  xcb_timestamp_t ownedSince_ = XCB_CURRENT_TIME;
  Offer offer_;
  PendingOffer pending_;
  QList<IncrTransfer> transfers_;
};

} // namespace olvu
