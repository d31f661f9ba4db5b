/*
 * Turns property changes on the root window into observations of the frontmost and running
 * applications. start() opens the connection, and until it has succeeded the other entry points
 * return at once. Notices only set dirty flags; processEvents() drains the queue and calls
 * refresh() until both flags are clear, and refresh() reads the windows, resolves their
 * applications and emits the result.
 */
#include "platform/linux/x11_workspace_watcher.h"

#include "platform/system_log.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cstdlib>

namespace olvu {
X11WorkspaceWatcher::X11WorkspaceWatcher(qint64 ownProcessId) : ownProcessId_(ownProcessId) {}

X11WorkspaceWatcher::~X11WorkspaceWatcher() {
  // Deleted in the body, so it stops watching the descriptor before the members, x11_ among them,
  // are destroyed.
  delete notifier_;
}

void X11WorkspaceWatcher::start() {
  x11_ = std::make_unique<X11Connection>();
  if (!x11_->isValid()) {
    SystemLog::warning(QStringLiteral("workspace"),
                       QStringLiteral("No X display; the frontmost application is unknown"));
    return;
  }
  connection_ = x11_->get();
  root_ = x11_->root();
  atoms_ = X11WorkspaceAtoms::intern(connection_);
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // Events are selected before the first read; a change falling between a read and a later
  // selection would go unnoticed.
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);

  notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
  connect(notifier_, &QSocketNotifier::activated, this, &X11WorkspaceWatcher::processEvents);
  // Both flags start out true, so this first pass reads the client list as well.
  refresh();
  processEvents();
}

void X11WorkspaceWatcher::activateWindow(quint32 windowId) {
  if (!connection_ || windowId == 0) return;
  // Source indication 2 ("pager") asks the window manager to honour the request even though
  // it does not come from the window's own application.
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = windowId;
  event.type = atoms_.netActiveWindow;
  event.data.data32[0] = 2;
  event.data.data32[1] = XCB_CURRENT_TIME;
  // Addressed to the root with the substructure masks, which is where a window manager listens;
  // the target window is only named in the event.
  xcb_send_event(connection_, 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection_);
}

void X11WorkspaceWatcher::activateWindowIfShown(quint32 windowId) {
  if (!connection_ || !isWindowShown(connection_, atoms_, windowId)) return;
  activateWindow(windowId);
}

void X11WorkspaceWatcher::processEvents() {
  if (!connection_) return;
  bool any = false;
  // Replies read during refresh() may leave events in xcb's queue without the socket becoming
  // readable again, so the queue is drained after every refresh too.
  for (;;) {
    // Only the first polls read the socket. After a refresh just the queued events are taken, and
    // newer data wakes the notifier again. Three active-window notices and one client-list notice
    // queued together cost a single refresh.
    xcb_generic_event_t* event =
        any ? xcb_poll_for_queued_event(connection_) : xcb_poll_for_event(connection_);
    if (!event) {
      if (!activeDirty_ && !clientsDirty_) break;
      refresh();
      any = true;
      continue;
    }
    // The mask drops the high bit, which marks events sent by another client.
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      if (notify->window == root_ && notify->atom == atoms_.netActiveWindow) activeDirty_ = true;
      if (notify->window == root_ && notify->atom == atoms_.netClientList) clientsDirty_ = true;
    }
    std::free(event);
  }
  if (xcb_connection_has_error(connection_)) {
    SystemLog::warning(QStringLiteral("workspace"), QStringLiteral("X connection lost"));
    // A closed socket keeps reporting itself readable, so the notifier would otherwise fire over
    // and over.
    notifier_->setEnabled(false);
  }
}

RunningApplication X11WorkspaceWatcher::applicationOf(xcb_window_t window, const WindowFacts& facts,
                                                      const DesktopFileIndex& index) const {
  RunningApplication app;
  app.identity = ApplicationIdentityResolver::resolve(facts, index, ownProcessId_);
  app.processId = facts.processId;
  app.windowId = window;
  return app;
}

void X11WorkspaceWatcher::refresh() {
  const bool clientsChanged = clientsDirty_;
  activeDirty_ = false;
  clientsDirty_ = false;
  activeWindow_ = readActiveWindow(connection_, atoms_, root_);
  // The active window is read on every pass, the client list only after its own notice; otherwise
  // the previous list stands.
  if (clientsChanged) clients_ = readClientList(connection_, atoms_, root_);

  QList<xcb_window_t> wanted = clients_;
  if (activeWindow_ && !wanted.contains(*activeWindow_)) wanted.append(*activeWindow_);
  QList<xcb_window_t> unknown;
  for (xcb_window_t w : wanted) {
    if (!facts_.contains(w)) unknown.append(w);
  }
  // The result must run parallel to `unknown`, one entry per window in the same order. With
  // clients A, B, C, facts kept for A and B, and D active, only C and D are asked.
  const QList<WindowFacts> fresh = readWindowFacts(connection_, atoms_, unknown);
  for (qsizetype i = 0; i < unknown.size(); ++i)
    facts_.insert(unknown.at(i), fresh.at(i));
  // Only managed windows are remembered: an active window outside the list may be a stale id
  // of a destroyed window that a new client reuses later, and a window that said nothing
  // (gone, or not yet set up) is asked again next time.
  for (auto it = facts_.begin(); it != facts_.end();) {
    const bool keep = clients_.contains(it.key()) && it.value() != WindowFacts{};
    it = keep ? std::next(it) : facts_.erase(it);
  }
  const auto factsOf = [&](xcb_window_t w) {
    // Fresh facts are looked up first because the loop above may just have erased them, as it does
    // for an active window outside the client list.
    const qsizetype i = unknown.indexOf(w);
    return i >= 0 ? fresh.at(i) : facts_.value(w);
  };

  const DesktopFileIndex& index = desktopIndex_.current();
  WorkspaceObservation observation;
  if (activeWindow_) {
    observation.frontmost = applicationOf(*activeWindow_, factsOf(*activeWindow_), index);
  }
  for (xcb_window_t w : clients_) {
    const RunningApplication app = applicationOf(w, factsOf(w), index);
    // The first listed window stands for its application: if windows 10 and 11 belong to the same
    // one, a single entry with windowId 10 is reported.
    const bool known =
        std::any_of(observation.running.cbegin(), observation.running.cend(),
                    [&](const RunningApplication& r) { return r.isSameApplication(app); });
    if (!known) observation.running.append(app);
  }
  Q_EMIT observed(observation);
}

} // namespace olvu
