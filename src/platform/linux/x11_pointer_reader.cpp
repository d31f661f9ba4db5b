/*
 * Sends pointer queries and matches their answers by sequence number. Queries and plain callbacks
 * share one queue, and an unanswered front holds back everything behind it, which is how `take`
 * keeps follow-ups in order. `readWithin` goes around that queue, so answers can be taken out of
 * order; `learn` therefore compares numbers before it replaces the newest position.
 */
#include "platform/linux/x11_pointer_reader.h"

#include "platform/linux/x11_connection.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcbext.h>

#include <poll.h>

namespace olvu {

namespace {

// Whether request `a` was sent after request `b`, on the 32-bit numbers that wrap.
bool sentAfter(quint32 a, quint32 b) {
  // For a = 2 and b = 0xFFFFFFFE the difference wraps to 4, so a is the later one. This holds
  // while the two are less than 2^31 requests apart.
  return qint32(a - b) > 0;
}

} // namespace

QPointF qtGlobalFromRootPixels(QPoint native) {
  // Qt keeps each screen's top-left corner where the root window has it and scales the rest.
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect geometry = screen->geometry();
    const qreal ratio = screen->devicePixelRatio();
    // A screen at (1920, 0) sized 1280x720 with ratio 2 covers 2560x1440 pixels from that corner.
    // Pixel (2920, 400) lies (1000, 400) inside it, halved to (500, 200), giving (2420, 200).
    const QRect pixels(geometry.topLeft(), geometry.size() * ratio);
    if (pixels.contains(native))
      return QPointF(geometry.topLeft()) + QPointF(native - geometry.topLeft()) / ratio;
  }
  // A point on no screen goes out unscaled.
  return QPointF(native);
}

X11PointerReader::X11PointerReader(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection), root_(root) {}

X11PointerReader::~X11PointerReader() {
  // The connection outlives this reader, and xcb would keep the uncollected replies. Waiting
  // follow-ups are dropped without running.
  for (const Pending& pending : pending_)
    if (pending.cookie) xcb_discard_reply(connection_, pending.cookie->sequence);
}

xcb_query_pointer_cookie_t X11PointerReader::send() {
  const xcb_query_pointer_cookie_t cookie = xcb_query_pointer(connection_, root_);
  // Nothing blocks on the reply, so without a flush the request could sit in xcb's buffer.
  xcb_flush(connection_);
  if (onSent_) onSent_();
  return cookie;
}

void X11PointerReader::ask() {
  if (asked_) return;
  const xcb_query_pointer_cookie_t cookie = send();
  asked_ = cookie.sequence;
  pending_.push_back({cookie, {}, {}});
}

void X11PointerReader::askThen(FollowUp followUp) {
  pending_.push_back({send(), std::move(followUp), {}});
}

void X11PointerReader::after(std::function<void()> followUp) {
  if (pending_.empty()) return followUp();
  // Having no cookie, this entry runs as soon as it reaches the front.
  pending_.push_back({std::nullopt, {}, std::move(followUp)});
}

bool X11PointerReader::learn(const xcb_query_pointer_reply_t& reply, quint32 sequence) {
  // If `readWithin` took answer 12 while 11 was queued, 11 is refused here later and the position
  // does not step back.
  if (latest_ && !sentAfter(sequence, latestSequence_)) return false;
  latest_ = qtGlobalFromRootPixels(QPoint(reply.root_x, reply.root_y));
  latestSequence_ = sequence;
  if (onRead_) onRead_({*latest_, reply.mask, sequence});
  return true;
}

bool X11PointerReader::take() {
  bool took = false;
  while (!pending_.empty()) {
    Pending& front = pending_.front();
    X11PointerRead read;
    if (front.cookie) {
      void* answer = nullptr;
      xcb_generic_error_t* error = nullptr;
      // Zero means not answered yet. An error also ends the wait, with a null reply, so its
      // follow-up still runs.
      if (!xcb_poll_for_reply(connection_, front.cookie->sequence, &answer, &error)) break;
      std::free(error);
      const X11Reply<xcb_query_pointer_reply_t> reply(
          static_cast<xcb_query_pointer_reply_t*>(answer));
      // Cleared before the follow-up runs, so that one may call `ask` again.
      if (asked_ == front.cookie->sequence) asked_.reset();
      took = true;
      if (reply) learn(*reply, front.cookie->sequence);
      // The position is the newest known, perhaps from a later read; the mask is this answer's
      // own, or 0 without one.
      read = {latest_.value_or(QPointF()), reply ? reply->mask : quint16(0),
              front.cookie->sequence};
    }
    // The follow-up may ask for more reads: it runs once its own is off the queue.
    Pending done = std::move(front);
    pending_.pop_front();
    if (done.followUp) done.followUp(read);
    if (done.plain) done.plain();
  }
  return took;
}

std::optional<QPointF> X11PointerReader::readWithin(std::chrono::milliseconds longest) {
  const xcb_query_pointer_cookie_t cookie = send();
  const auto deadline = std::chrono::steady_clock::now() + longest;
  pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
  for (;;) {
    void* answer = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (xcb_poll_for_reply(connection_, cookie.sequence, &answer, &error)) {
      std::free(error);
      const X11Reply<xcb_query_pointer_reply_t> reply(
          static_cast<xcb_query_pointer_reply_t*>(answer));
      if (reply) learn(*reply, cookie.sequence);
      return latest_;
    }
    // Rounded up: 0.4 ms left becomes 1, where truncation would give 0 and end the wait early.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || xcb_connection_has_error(connection_)) break;
    ::poll(&socket, 1, int(left.count()));
  }
  // Tells xcb to drop the answer should it still come.
  xcb_discard_reply(connection_, cookie.sequence);
  return latest_;
}

} // namespace olvu
