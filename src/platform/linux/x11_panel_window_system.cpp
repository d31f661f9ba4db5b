#include "platform/linux/x11_panel_window_system.h"

#include "platform/linux/portal_desktop_settings.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_frame_input_shapes.h"
#include "platform/linux/x11_window_image_put.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace olvu {
namespace {

xcb_connection_t* qtConnection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

void sendToWindowManager(xcb_connection_t* c, QWindow* window, xcb_atom_t type,
                         const std::array<uint32_t, 4>& data) {
  xcb_client_message_event_t event;
  std::memset(&event, 0, sizeof event);
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window->winId());
  event.type = type;
  std::copy(data.begin(), data.end(), event.data.data32);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_send_event(c, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

constexpr std::chrono::milliseconds kActivationRetry{150};

// Sends the activation again once the window manager has mapped the window. A request that
// reaches it while it is still taking the window on is dropped (openbox does), and a panel
// just shown would stay without the keyboard. One per window; it goes with its first expose.
class ActivationOnExpose final : public QObject {
public:
  static constexpr const char* kName = "olvu-activation-on-expose";

  ActivationOnExpose(QWindow& window, std::function<void()> send)
      : QObject(&window), window_(window), send_(std::move(send)) {
    setObjectName(QLatin1String(kName));
    window.installEventFilter(this);
  }
  void setSend(std::function<void()> send) { send_ = std::move(send); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Expose && window_.isExposed()) {
      window_.removeEventFilter(this);
      if (send_) send_();
      deleteLater();
    }
    return false;
  }

private:
  QWindow& window_;
  std::function<void()> send_;
};

} // namespace

X11PanelWindowSystem::X11PanelWindowSystem(QObject* parent) : PanelWindowSystem(parent) {
  desktopSettings_ =
      new PortalDesktopSettings(DesktopAccessibilityPreferences::watchedSettings(), this);
  connect(desktopSettings_, &PortalDesktopSettings::changed, this,
          &X11PanelWindowSystem::refreshPreferences);
  refreshPreferences();
  watch_ = std::make_unique<X11Connection>();
  if (!watch_->isValid()) {
    watch_.reset();
    return;
  }
  atoms_.state = watch_->intern("_NET_WM_STATE");
  atoms_.above = watch_->intern("_NET_WM_STATE_ABOVE");
  atoms_.sticky = watch_->intern("_NET_WM_STATE_STICKY");
  atoms_.skipTaskbar = watch_->intern("_NET_WM_STATE_SKIP_TASKBAR");
  atoms_.skipPager = watch_->intern("_NET_WM_STATE_SKIP_PAGER");
  atoms_.activeWindow = watch_->intern("_NET_ACTIVE_WINDOW");
  atoms_.restackWindow = watch_->intern("_NET_RESTACK_WINDOW");
  atoms_.desktop = watch_->intern("_NET_WM_DESKTOP");

  xcb_connection_t* c = watch_->get();
  int screenNumber = 0;
  for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem;
       xcb_screen_next(&it), ++screenNumber) {
    if (it.data == watch_->screen()) break;
  }
  compositorSelection_ = watch_->intern("_NET_WM_CM_S" + QByteArray::number(screenNumber));
  X11Reply<xcb_xfixes_query_version_reply_t> version(
      xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
  if (version) {
    xcb_xfixes_select_selection_input(c, watch_->root(), compositorSelection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
  }
  X11Reply<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, compositorSelection_), nullptr));
  compositing_ = owner && owner->owner != XCB_WINDOW_NONE;
  xcb_flush(c);
  notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &X11PanelWindowSystem::readEvents);
}

X11PanelWindowSystem::~X11PanelWindowSystem() = default;

void X11PanelWindowSystem::readEvents() {
  if (!watch_) return;
  xcb_connection_t* c = watch_->get();
  const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
  while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
    if (xfixes && xfixes->present &&
        (event->response_type & 0x7f) == xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY) {
      const auto* notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event);
      if (notify->selection == compositorSelection_)
        setCompositing(notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER &&
                       notify->owner != XCB_WINDOW_NONE);
    }
    std::free(event);
  }
  if (xcb_connection_has_error(c)) notifier_->setEnabled(false);
}

void X11PanelWindowSystem::refreshPreferences() {
  const DesktopAccessibilityPreferences now = DesktopAccessibilityPreferences::resolve(
      desktopSettings_->values(), qgetenv("OLVU_REDUCE_MOTION"),
      qgetenv("OLVU_REDUCE_TRANSPARENCY"));
  if (now == preferences_) return;
  preferences_ = now;
  Q_EMIT accessibilityPreferencesChanged();
}

void X11PanelWindowSystem::setCompositing(bool compositing) {
  if (compositing_ == compositing) return;
  compositing_ = compositing;
  Q_EMIT compositingChanged(compositing);
}

void X11PanelWindowSystem::prepareFloatingPanel(QWindow* window, bool above) {
  xcb_connection_t* c = qtConnection();
  if (!c || !window || atoms_.state == XCB_ATOM_NONE) return;
  const std::array<xcb_atom_t, 4> states{atoms_.sticky, atoms_.skipTaskbar, atoms_.skipPager,
                                         atoms_.above};
  // Qt merges its own states into what the property holds when it maps the window.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                      atoms_.state, XCB_ATOM_ATOM, 32, above ? 4 : 3, states.data());
  // Sticky, as a desktop number: every desktop.
  if (atoms_.desktop != XCB_ATOM_NONE) {
    const uint32_t all = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                        atoms_.desktop, XCB_ATOM_CARDINAL, 32, 1, &all);
  }
  xcb_flush(c);
}

void X11PanelWindowSystem::setKeptAbove(QWindow* window, bool above) {
  xcb_connection_t* c = qtConnection();
  if (!c || !window || atoms_.state == XCB_ATOM_NONE) return;
  // A mapped window's states belong to the window manager: ask it by a client message
  // (_NET_WM_STATE_ADD 1 / _NET_WM_STATE_REMOVE 0, from a normal application).
  sendToWindowManager(c, window, atoms_.state, {above ? 1u : 0u, atoms_.above, 0, 1});
}

void X11PanelWindowSystem::activate(QWindow* window, quint32 userTime) {
  xcb_connection_t* c = qtConnection();
  if (!c || !window || atoms_.activeWindow == XCB_ATOM_NONE) {
    if (window) window->requestActivate();
    return;
  }
  // Source 2 ("pager"): the user asked for this panel through a global hot key, which no
  // window of ours received, so the request stands for the user's own action. The hot key's
  // time lets the window manager order it against other input.
  const xcb_atom_t type = atoms_.activeWindow;
  sendToWindowManager(c, window, type, {2, userTime, 0, 0});
  QPointer<QWindow> target(window);
  auto send = [target, type, userTime] {
    if (xcb_connection_t* connection = qtConnection(); connection && target)
      sendToWindowManager(connection, target, type, {2, userTime, 0, 0});
  };
  // The window manager may still be taking a just-mapped window on when a request comes (its
  // map and the request cross): a moment later, a window still without the keyboard asks once
  // more.
  QTimer::singleShot(kActivationRetry, window, [target, send] {
    if (target && target->isVisible() && QGuiApplication::focusWindow() != target) send();
  });
  if (window->isExposed()) return;
  // Only ActivationOnExpose takes this name among the window's children.
  if (auto* pending = window->findChild<QObject*>(QLatin1String(ActivationOnExpose::kName),
                                                  Qt::FindDirectChildrenOnly))
    static_cast<ActivationOnExpose*>(pending)->setSend(std::move(send));
  else
    new ActivationOnExpose(*window, std::move(send));
}

void X11PanelWindowSystem::restack(QWindow* window, QWindow* sibling, bool above) {
  xcb_connection_t* c = qtConnection();
  if (!c || !window || !sibling || atoms_.restackWindow == XCB_ATOM_NONE) return;
  // Only relative to a sibling the window manager manages now: a request naming a window it
  // does not know (one just unmapped, say the panel leaving during a card drag) crashes
  // openbox, and every window loses its frame. The unmap of a hidden sibling was sent before
  // this request, so the window manager sees them in that order.
  if (!sibling->isVisible() || !window->isVisible()) return;
  // Source 2 (a pager-like request the window manager honours); detail Above 0, Below 1.
  sendToWindowManager(c, window, atoms_.restackWindow,
                      {2, static_cast<uint32_t>(sibling->winId()), above ? 0u : 1u, 0});
}

namespace {
// Before the server ever answered: the middle of the primary screen.
QPointF unknownPointer() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? QPointF(screen->geometry().center()) : QPointF();
}
} // namespace

QPointF X11PanelWindowSystem::pointerPosition() const {
  if (!pointerSource_) return QCursor::pos();
  return pointerSource_->pointerPositionWithin(kPointerWait).value_or(unknownPointer());
}

QPointF X11PanelWindowSystem::latestPointerPosition() const {
  if (!pointerSource_) return QCursor::pos();
  return pointerSource_->latestPointerPosition().value_or(unknownPointer());
}

} // namespace olvu

namespace olvu {

void X11PanelWindowSystem::setInputRegion(QWindow* window, const std::optional<QRegion>& region) {
  xcb_connection_t* c = qtConnection();
  if (!c || !window) return;
  static bool versionAsked = false;
  if (!versionAsked) {
    versionAsked = true;
    free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
  }
  if (!frameInputShapes_) frameInputShapes_ = std::make_unique<X11FrameInputShapes>();
  frameInputShapes_->set(c, static_cast<xcb_window_t>(window->winId()), region,
                         window->devicePixelRatio());
}

bool X11PanelWindowSystem::putImage(QWindow* window, const QImage& image, const QRect& rect,
                                    const std::function<void()>& reshape, quint64 keep) {
  xcb_connection_t* c = qtConnection();
  if (!c || !window) {
    if (reshape) reshape();
    return false;
  }
  if (!imagePut_) imagePut_ = std::make_unique<X11WindowImagePut>();
  return imagePut_->put(c, *window, image, rect, reshape, keep);
}

} // namespace olvu
