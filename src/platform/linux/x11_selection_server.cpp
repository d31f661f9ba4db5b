/*
 * Serves a selection to other clients from a list of byte arrays held in memory. own() stores the
 * offer and claims the selection; after that the caller passes events to handle(), which refuses
 * or answers requests through serve() and convert(). Small data is written to the requestor's
 * property at once, while larger data becomes an entry in `transfers_` that continueTransfer()
 * advances each time the requestor deletes the property. Pending targets move into the offer when
 * first requested, and that wait blocks the thread. Losing the selection drops the offer but lets
 * running transfers finish.
 */
#include "platform/linux/x11_selection_server.h"

#include "platform/linux/x11_connection.h"

#include <algorithm>

namespace olvu {
namespace {

// Data above this size goes out with the INCR protocol, in chunks of kIncrChunk.
constexpr qsizetype kMaxSingleTransfer = 1024 * 1024;
constexpr qsizetype kIncrChunk = 256 * 1024;
// A MULTIPLE request lists a few pairs; more than this many is no real requestor.
constexpr uint32_t kMaxMultipleLongs = 1024;
// How long a request waits for bytes still being made (a picture converted on a worker).
constexpr std::chrono::milliseconds kPendingWait{2000};

} // namespace

void sendSelectionNotify(xcb_connection_t* connection, const xcb_selection_request_event_t& request,
                         xcb_atom_t property) {
  xcb_selection_notify_event_t reply{};
  reply.response_type = XCB_SELECTION_NOTIFY;
  // Time, selection and target are echoed so that the requestor can pair the answer with its
  // request, as X11SelectionReader::read() does.
  reply.time = request.time;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.property = property;
  xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&reply));
  xcb_flush(connection);
}

X11SelectionServer::X11SelectionServer(xcb_connection_t* connection, xcb_window_t window,
                                       xcb_atom_t selection, X11AtomCache& atoms)
    : connection_(connection), window_(window), selection_(selection), atoms_(atoms),
      targets_(atoms.atom("TARGETS")), timestamp_(atoms.atom("TIMESTAMP")),
      multiple_(atoms.atom("MULTIPLE")), atomPair_(atoms.atom("ATOM_PAIR")),
      incr_(atoms.atom("INCR")) {}

bool X11SelectionServer::own(const Offer& offer, xcb_timestamp_t time,
                             const PendingOffer& pending) {
  offer_ = offer;
  pending_ = pending;
  // Every offered name has its atom before anyone can ask for the targets.
  for (const auto& [name, data] : offer_)
    atoms_.atom(name);
  for (const auto& [name, data] : pending_)
    atoms_.atom(name);
  // The same time goes to the server, to requestors asking for TIMESTAMP, and into isCurrent(), so
  // all three agree on when the ownership began.
  ownedSince_ = time;
  xcb_set_selection_owner(connection_, window_, selection_, time);
  // The server ignores a request older than the current owner's; only asking tells.
  X11Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, selection_), nullptr));
  owns_ = owner && owner->owner == window_;
  if (!owns_) {
    offer_.clear();
    pending_.clear();
  }
  return owns_;
}

// Taken at 0xFFFFFF00, the selection is current for a request at 0x00000100: the difference wraps
// to 512. A request at 0xFFFFFE00 gives -256 and is too old. The signed comparison holds for
// distances up to about 24.8 days.
bool X11SelectionServer::isCurrent(xcb_timestamp_t time) const {
  // Server times wrap around after 49.7 days: compare by difference. Without a time of our
  // own (the server did not tell it) every time is current.
  return time == XCB_CURRENT_TIME || ownedSince_ == XCB_CURRENT_TIME ||
         static_cast<int32_t>(time - ownedSince_) >= 0;
}

bool X11SelectionServer::handle(const xcb_generic_event_t* event) {
  switch (event->response_type & 0x7f) {
  case XCB_SELECTION_REQUEST:
    serve(reinterpret_cast<const xcb_selection_request_event_t*>(event));
    return true;
  case XCB_SELECTION_CLEAR: {
    const auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
    // A clear from before our latest ownership concerns an earlier one.
    if (clear->selection == selection_ && isCurrent(clear->time)) {
      // `transfers_` stays as it is: each entry holds its own data, so a requestor halfway through
      // an INCR transfer still gets the rest.
      owns_ = false;
      offer_.clear();
      pending_.clear();
    }
    return true;
  }
  case XCB_PROPERTY_NOTIFY: {
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    // Changes on our own window belong to whoever reads into it, so they are left to the caller.
    if (notify->window == window_) return false;
    continueTransfer(notify);
    return true;
  }
  case XCB_DESTROY_NOTIFY: {
    const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
    // These events arrive because convert() selects StructureNotify on the requestor. Without
    // this, a transfer whose requestor died would keep its data for good, as no deletion would
    // ever advance it.
    transfers_.removeIf([&](const IncrTransfer& t) { return t.requestor == destroyed->window; });
    return true;
  }
  default:
    return false;
  }
}

void X11SelectionServer::serve(const xcb_selection_request_event_t* request) {
  // Clients older than ICCCM 2 name no property: the target is the property then.
  const xcb_atom_t property =
      request->property == XCB_ATOM_NONE ? request->target : request->property;
  bool converted = false;
  if (request->selection == selection_ && owns_ && isCurrent(request->time)) {
    if (request->target == multiple_) {
      // The fallback to the target does not apply here: the named property holds the list of
      // pairs, so without one there is nothing to convert.
      converted = request->property != XCB_ATOM_NONE &&
                  convertMultiple(request->requestor, request->property);
    } else {
      converted = convert(request->requestor, request->target, property);
    }
  }
  // The answer goes out after convert() has written the property, because the requestor may read
  // it as soon as the notice arrives.
  sendSelectionNotify(connection_, *request, converted ? property : xcb_atom_t{XCB_ATOM_NONE});
  xcb_flush(connection_);
}

bool X11SelectionServer::convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property) {
  if (target == targets_) {
    // Pending names are listed as well, although their bytes may not exist yet; asking for one is
    // what triggers the wait.
    QList<xcb_atom_t> offered{targets_, timestamp_, multiple_};
    for (const auto& [name, data] : offer_)
      offered.append(atoms_.atom(name));
    for (const auto& [name, data] : pending_)
      offered.append(atoms_.atom(name));
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(offered.size()), offered.constData());
    return true;
  }
  if (target == timestamp_) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER,
                        32, 1, &ownedSince_);
    return true;
  }
  const QByteArray name = atoms_.name(target);
  // This must precede the search: it may append to `offer_`, which would invalidate an iterator
  // found earlier.
  resolvePending(name);
  const auto offered = std::find_if(offer_.cbegin(), offer_.cend(),
                                    [&](const auto& entry) { return entry.first == name; });
  if (name.isEmpty() || offered == offer_.cend()) return false;
  const QByteArray& data = offered->second;
  // Exactly 1 MiB still goes out in one piece; one byte more starts an INCR transfer.
  if (data.size() <= kMaxSingleTransfer) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, target, 8,
                        static_cast<uint32_t>(data.size()), data.constData());
    return true;
  }
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  // Selected before the INCR property is written, so that the requestor's first deletion cannot be
  // missed. PropertyChange reports the deletions, StructureNotify the end of the window.
  xcb_change_window_attributes(connection_, requestor, XCB_CW_EVENT_MASK, &mask);
  const uint32_t size = static_cast<uint32_t>(data.size());
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, incr_, 32, 1, &size);
  // A requestor that reuses a property starts over. An older entry for the same pair would be
  // found first by continueTransfer() and mix its data into the new transfer.
  transfers_.removeIf(
      [&](const IncrTransfer& t) { return t.requestor == requestor && t.property == property; });
  transfers_.append({requestor, property, target, data, 0});
  return true;
}

void X11SelectionServer::resolvePending(const QByteArray& name) {
  const auto pending = std::find_if(pending_.cbegin(), pending_.cend(),
                                    [&](const auto& entry) { return entry.first == name; });
  if (name.isEmpty() || pending == pending_.cend()) return;
  const std::shared_ptr<PendingPasteboardData> data = pending->second;
  // The limit applies to each target: a MULTIPLE request naming three unfinished ones can take up
  // to 6 seconds.
  const std::optional<QByteArray> bytes = data->wait(kPendingWait);
  // Bytes that never came stay pending for a later request; made ones are served from now on.
  if (!bytes && !data->isDone()) return;
  // A target that is done but has no bytes is dropped without entering the offer, so this and
  // later requests for it are refused and TARGETS no longer lists it.
  pending_.removeIf([&](const auto& entry) { return entry.first == name; });
  if (bytes) offer_.append({name, *bytes});
}

bool X11SelectionServer::convertMultiple(xcb_window_t requestor, xcb_atom_t property) {
  X11Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection_,
                             xcb_get_property(connection_, 0, requestor, property,
                                              XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxMultipleLongs),
                             nullptr));
  if (!reply || reply->format != 32) return false;
  const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  QList<xcb_atom_t> pairs(values, values + xcb_get_property_value_length(reply.get()) / 4);
  // A trailing atom without a partner is dropped: five atoms become two pairs.
  pairs.resize(pairs.size() - pairs.size() % 2);
  for (qsizetype i = 0; i < pairs.size(); i += 2) {
    const xcb_atom_t target = pairs.at(i);
    const xcb_atom_t into = pairs.at(i + 1);
    // MULTIPLE inside MULTIPLE is not allowed; convert() does not know it.
    if (into == XCB_ATOM_NONE || !convert(requestor, target, into)) pairs[i + 1] = XCB_ATOM_NONE;
  }
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, atomPair_, 32,
                      static_cast<uint32_t>(pairs.size()), pairs.constData());
  // True even when every pair failed, since the requestor learns the result of each pair from the
  // list written back.
  return true;
}

void X11SelectionServer::continueTransfer(const xcb_property_notify_event_t* notify) {
  // Our own writes raise events for the same property too; only a deletion shows that the
  // requestor has taken the last piece.
  if (notify->state != XCB_PROPERTY_DELETE) return;
  for (qsizetype i = 0; i < transfers_.size(); ++i) {
    IncrTransfer& t = transfers_[i];
    if (t.requestor != notify->window || t.property != notify->atom) continue;
    // With 1.5 MiB, deleting the INCR property brings the first of six chunks. The seventh
    // deletion finds `sent` equal to the size, so mid() returns nothing and an empty property is
    // written.
    const QByteArray chunk = t.data.mid(t.sent, kIncrChunk);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, t.requestor, t.property, t.type, 8,
                        static_cast<uint32_t>(chunk.size()), chunk.constData());
    t.sent += chunk.size();
    // The empty chunk ends the transfer.
    if (chunk.isEmpty()) {
      // Copied because removeAt() invalidates `t`, while the window is still needed below.
      const xcb_window_t requestor = t.requestor;
      transfers_.removeAt(i);
      const bool more =
          std::any_of(transfers_.cbegin(), transfers_.cend(),
                      [&](const IncrTransfer& o) { return o.requestor == requestor; });
      // The event mask is shared by all transfers to this window; clearing it earlier would stall
      // the others, which wait for their deletions.
      if (!more) {
        const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(connection_, requestor, XCB_CW_EVENT_MASK, &none);
      }
    }
    xcb_flush(connection_);
    // One deletion advances one transfer, as convert() keeps a single entry for each window and
    // property.
    return;
  }
}

} // namespace olvu
