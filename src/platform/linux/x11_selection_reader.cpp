/*
 * Requests one conversion of a selection and collects the owner's answer under a deadline and an
 * abort check. read() clears the next property, sends the request and loops over
 * waitForX11Event(); the matching notice makes takeProperty() fetch and delete the value. If that
 * value has the INCR type, the same loop goes on gathering chunks until an empty one arrives. The
 * deadline restarts with the INCR announcement and with each chunk, but not with unrelated events.
 */
#include "platform/linux/x11_selection_reader.h"

#include "platform/linux/x11_connection.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace olvu {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr uint32_t kChunkLongs = 1024 * 1024; // 4 MiB per GetProperty reply

} // namespace

xcb_generic_event_t* waitForX11Event(xcb_connection_t* connection, SteadyClock::time_point deadline,
                                     const std::function<bool()>& shouldAbort) {
  for (;;) {
    // The queue comes first, because polling the socket would not report events xcb has already
    // read from it. An event that is ready is therefore returned even when the deadline has passed
    // or the abort condition holds.
    if (xcb_generic_event_t* event = xcb_poll_for_event(connection)) return event;
    if (xcb_connection_has_error(connection)) return nullptr;
    if (shouldAbort && shouldAbort()) return nullptr;
    const auto now = SteadyClock::now();
    if (now >= deadline) return nullptr;
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    // The cast drops fractions, so 0.4 ms left would become 0 and make the loop spin; adding 1
    // waits 1 ms instead. With 300 ms left the cap gives 50, so the abort check gets its turn.
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(std::min<qint64>(remaining.count() + 1, 50)));
  }
}

X11SelectionReader::X11SelectionReader(xcb_connection_t* connection, xcb_window_t window,
                                       QList<xcb_atom_t> properties, xcb_atom_t incrAtom)
    : connection_(connection), window_(window), properties_(std::move(properties)),
      incr_(incrAtom) {}

std::optional<QByteArray> X11SelectionReader::takeProperty(xcb_atom_t property, xcb_atom_t* type,
                                                           qint64 maxBytes) {
  QByteArray data;
  uint32_t offset = 0;
  for (;;) {
    X11Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, window_, property,
                                                XCB_GET_PROPERTY_TYPE_ANY, offset, kChunkLongs),
                               nullptr));
    if (!reply) return std::nullopt;
    if (type) *type = reply->type;
    const int length = xcb_get_property_value_length(reply.get());
    if (data.size() + length > maxBytes) return std::nullopt;
    data.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
    // Offsets count 32-bit units: a full reply of 4194304 bytes advances this by 1048576. The
    // division is exact whenever another round follows, since only the last reply can be shorter.
    offset += static_cast<uint32_t>(length) / 4;
    if (reply->bytes_after == 0) break;
  }
  // In an INCR transfer this deletion asks the owner for the next chunk, so it must be flushed
  // before read() waits again.
  xcb_delete_property(connection_, window_, property);
  xcb_flush(connection_);
  return data;
}

std::optional<X11SelectionData> X11SelectionReader::read(xcb_atom_t selection, xcb_atom_t target,
                                                         xcb_timestamp_t time,
                                                         const X11ReadLimits& limits,
                                                         const std::function<bool()>& shouldAbort,
                                                         const EventSink& otherEvents) {
  if (properties_.isEmpty()) return std::nullopt;
  const xcb_atom_t property = properties_.at(next_);
  next_ = (next_ + 1) % properties_.size();
  // A value left by a late answer or by a read that gave up must not be mistaken for the new one.
  xcb_delete_property(connection_, window_, property);
  xcb_convert_selection(connection_, window_, selection, target, property, time);
  xcb_flush(connection_);

  const auto answersThisRequest = [&](const xcb_selection_notify_event_t* notify) {
    return notify->requestor == window_ && notify->selection == selection &&
           notify->target == target && notify->time == time &&
           (notify->property == property || notify->property == XCB_ATOM_NONE);
  };

  bool incremental = false;
  X11SelectionData result;
  auto deadline = SteadyClock::now() + limits.idleTimeout;
  for (;;) {
    X11Reply<xcb_generic_event_t> event(waitForX11Event(connection_, deadline, shouldAbort));
    if (!event) return std::nullopt;
    // The top bit marks events sent by another client, as a SelectionNotify is: 159 & 0x7f gives
    // 31.
    const uint8_t kind = event->response_type & 0x7f;
    if (kind == XCB_SELECTION_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
      // Anything else is a late answer to an earlier, abandoned request.
      if (incremental || !answersThisRequest(notify)) continue;
      if (notify->property == XCB_ATOM_NONE) return std::nullopt; // refused
      auto bytes = takeProperty(property, &result.type, limits.maxBytes);
      if (!bytes) return std::nullopt;
      if (result.type != incr_) {
        result.bytes = std::move(*bytes);
        return result;
      }
      // The owner sends the data in chunks, each after we delete the previous one.
      incremental = true;
      deadline = SteadyClock::now() + limits.idleTimeout;
      continue;
    }
    if (kind == XCB_PROPERTY_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
      if (notify->window != window_) {
        if (otherEvents) otherEvents(event.get());
        if (shouldAbort && shouldAbort()) return std::nullopt;
        continue;
      }
      // Our own properties going and coming; of those only the next chunk matters.
      if (!incremental || notify->atom != property || notify->state != XCB_PROPERTY_NEW_VALUE) {
        // The INCR announcement's own new-value event ends here: the owner writes the property
        // before sending its notice, so `incremental` is still false.
        continue;
      }
      // The limit covers the sum of all chunks, so each may only use what is left. The chunk's
      // type replaces INCR in the result.
      auto chunk = takeProperty(property, &result.type, limits.maxBytes - result.bytes.size());
      if (!chunk) return std::nullopt;
      if (chunk->isEmpty()) return result;
      result.bytes.append(*chunk);
      deadline = SteadyClock::now() + limits.idleTimeout;
      continue;
    }
    if (otherEvents) otherEvents(event.get());
    if (shouldAbort && shouldAbort()) return std::nullopt;
  }
}

} // namespace olvu
