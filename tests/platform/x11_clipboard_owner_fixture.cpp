/*
 * Runs an X client that owns a selection and answers requests for it from an offer the test sets.
 * The public methods pass their work to the owner's thread through run(), which blocks until it is
 * done; only the ownership flag and the held count are read directly. Requests arrive through a
 * socket notifier or are drained after each piece of work, then are answered at once or held with
 * the offer of that moment.
 */
#include "platform/x11_clipboard_owner_fixture.h"

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_selection_server.h"
#include "platform/linux/x11_server_time.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>

#include <atomic>
#include <cstdlib>

namespace olvu::test {

// The owner's X side; every member is used on its own thread only.
class X11TestClipboardOwner::Thread {
public:
  explicit Thread(QByteArray selection) : selectionName_(std::move(selection)) {
    thread_.setObjectName(QStringLiteral("test-clipboard-owner"));
    // Work posted to context_ runs on the thread it lives on. The thread must be running before
    // the first run(), which would otherwise wait forever.
    context_.moveToThread(&thread_);
    thread_.start();
    run([this] { open(); });
  }
  ~Thread() {
    run([this] {
      // The notifier goes before the connection whose descriptor it watches, and on the thread
      // that made it. With c_ null, the drain() that run() makes afterwards returns at once.
      delete notifier_;
      notifier_ = nullptr;
      c_ = nullptr;
      x11_.reset();
    });
    thread_.quit();
    thread_.wait();
  }

  // Runs `work` on the owner's thread and waits for it.
  template <typename Work> void run(Work work) {
    // Must not be called from the owner's own thread: a blocking queued call to itself deadlocks.
    // The wait is also what keeps the reference to work valid.
    QMetaObject::invokeMethod(
        &context_,
        [this, &work] {
          work();
          // Waiting for a reply can move events from the socket into xcb's own queue, where the
          // notifier does not see them.
          drain();
        },
        Qt::BlockingQueuedConnection);
  }

  void setClientFacts(qint64 processId, const QByteArray& wmClass) {
    const auto pid = static_cast<uint32_t>(processId);
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, x11_->intern("_NET_WM_PID"),
                        XCB_ATOM_CARDINAL, 32, 1, &pid);
    // WM_CLASS is two strings, instance and class, each ended by a null byte; both get the same
    // value here.
    const QByteArray value = wmClass + '\0' + wmClass + '\0';
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(value.size()), value.constData());
    xcb_flush(c_);
  }

  // Keyed by atom, so of two entries for one target the later wins. Requests already held keep
  // their own copy of the older offer.
  void serve(const Offer& offer) {
    offer_.clear();
    for (const Entry& entry : offer)
      offer_.insert(x11_->intern(entry.target), entry);
  }
  bool copy(const Offer& offer) {
    serve(offer);
    // Taking a selection needs a real server time. The wait for it may meet other events, so
    // handle() is passed along; the new offer is already in place for them.
    const xcb_timestamp_t time = readX11ServerTime(
        c_, window_, timeProperty_, [this](xcb_generic_event_t* event) { handle(event); });
    xcb_set_selection_owner(c_, window_, clipboard_, time);
    // Setting the owner has no reply, and the server ignores a time that is too old, so ownership
    // is asked for. A failed reply counts as not owning.
    X11Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr));
    owner_ = owner && owner->owner == window_;
    return owner_;
  }

  // The targets stay in heldTargets_, so later requests for them are held again.
  void answerHeld() {
    for (const auto& [request, offer] : held_)
      answer(request, offer);
    held_.clear();
    heldCount_ = 0;
    // A round trip: the server has taken the answers before any later request of others.
    X11Reply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  }

  void hold(const QByteArray& target) { heldTargets_.insert(x11_->intern(target)); }

  void grab(bool grabbed) {
    if (grabbed)
      xcb_grab_server(c_);
    else
      xcb_ungrab_server(c_);
    // The reply comes only after the server has processed the grab or ungrab, so it is in force
    // when this returns.
    X11Reply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  }

  // Atomic because the test's thread reads both without going through run().
  std::atomic<bool> owner_{false};
  std::atomic<int> heldCount_{0};

private:
  void open() {
    x11_ = std::make_unique<X11Connection>();
    if (!x11_->isValid()) return;
    c_ = x11_->get();
    window_ = x11_->createHiddenWindow();
    clipboard_ = x11_->intern(selectionName_);
    targets_ = x11_->intern("TARGETS");
    timeProperty_ = x11_->intern("OLVU_TEST_OWNER_TIME");
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c_), QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, &context_, [this] { drain(); });
  }

  // Handles every event the connection has, read from the socket or already queued.
  void drain() {
    // Null when the connection could not be opened, and during destruction.
    if (!c_) return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
      handle(event);
      std::free(event);
    }
  }

  void handle(xcb_generic_event_t* event) {
    // The top bit only marks events sent by another client.
    switch (event->response_type & 0x7f) {
    case XCB_SELECTION_REQUEST: {
      const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
      if (heldTargets_.contains(request->target)) {
        // The request is copied because drain() frees the event.
        held_.append({*request, offer_});
        ++heldCount_;
      } else {
        // Without ownership the offer is empty, so the request is refused.
        answer(*request, owner_ ? offer_ : QHash<xcb_atom_t, Entry>());
      }
      break;
    }
    case XCB_SELECTION_CLEAR:
      owner_ = false;
      break;
    default:
      break;
    }
  }

  void answer(const xcb_selection_request_event_t& request, const QHash<xcb_atom_t, Entry>& offer) {
    // Old clients may name no property; the convention is then to use the target's atom.
    const xcb_atom_t property =
        request.property == XCB_ATOM_NONE ? request.target : request.property;
    bool answered = true;
    // A "TARGETS" entry in the offer comes before the generated list. Its bytes are sent as 32-bit
    // atoms, so 8 bytes make 2.
    if (const auto listed = offer.constFind(targets_);
        request.target == targets_ && listed != offer.constEnd()) {
      // The test's own list of atoms, as an owner may send any.
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                          static_cast<uint32_t>(listed->bytes.size() / 4),
                          listed->bytes.constData());
    } else if (request.target == targets_ && !offer.isEmpty()) {
      // TARGETS lists itself too: an offer of UTF8_STRING alone yields two atoms.
      QList<xcb_atom_t> targets{targets_};
      targets.append(offer.keys());
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                          static_cast<uint32_t>(targets.size()), targets.constData());
    } else if (const auto it = offer.constFind(request.target); it != offer.constEnd()) {
      const xcb_atom_t type = it->type.isEmpty() ? request.target : x11_->intern(it->type);
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, type, 8,
                          static_cast<uint32_t>(it->bytes.size()), it->bytes.constData());
    } else {
      answered = false;
    }
    // Sent after the property is written, since the requestor reads it on this notice; a property
    // of None means refusal.
    sendSelectionNotify(c_, request, answered ? property : xcb_atom_t{XCB_ATOM_NONE});
  }

  QThread thread_;
  QObject context_;
  std::unique_ptr<X11Connection> x11_;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  xcb_atom_t clipboard_ = XCB_ATOM_NONE;
  QByteArray selectionName_;
  xcb_atom_t targets_ = XCB_ATOM_NONE;
  xcb_atom_t timeProperty_ = XCB_ATOM_NONE;
  QSocketNotifier* notifier_ = nullptr;
  QHash<xcb_atom_t, Entry> offer_;
  QSet<xcb_atom_t> heldTargets_;
  QList<std::pair<xcb_selection_request_event_t, QHash<xcb_atom_t, Entry>>> held_;
};

X11TestClipboardOwner::X11TestClipboardOwner(const QByteArray& selection)
    : thread_(std::make_unique<Thread>(selection)) {}

X11TestClipboardOwner::~X11TestClipboardOwner() = default;

void X11TestClipboardOwner::setClientFacts(qint64 processId, const QByteArray& wmClass) {
  thread_->run([&] { thread_->setClientFacts(processId, wmClass); });
}

bool X11TestClipboardOwner::copy(const Offer& offer) {
  bool owner = false;
  thread_->run([&] { owner = thread_->copy(offer); });
  return owner;
}

void X11TestClipboardOwner::serve(const Offer& offer) {
  thread_->run([&] { thread_->serve(offer); });
}

bool X11TestClipboardOwner::copyText(const QByteArray& utf8) {
  return copy({{"UTF8_STRING", utf8}});
}

bool X11TestClipboardOwner::isOwner() const {
  return thread_->owner_;
}

void X11TestClipboardOwner::holdAnswers(const QByteArray& target) {
  thread_->run([&] { thread_->hold(target); });
}

int X11TestClipboardOwner::heldRequests() const {
  return thread_->heldCount_;
}

void X11TestClipboardOwner::answerHeld() {
  thread_->run([&] { thread_->answerHeld(); });
}

void X11TestClipboardOwner::grabServer() {
  thread_->run([&] { thread_->grab(true); });
}

void X11TestClipboardOwner::ungrabServer() {
  thread_->run([&] { thread_->grab(false); });
}

} // namespace olvu::test
