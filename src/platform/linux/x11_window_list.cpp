/*
 * Builds the list of top-level windows, front to back, with frame, visibility, desktop, opacity
 * and owning application. Each call reads the stacking order, sends the questions about all
 * windows in one batch, lets readWindowFacts gather the identity facts, and then joins replies and
 * facts by index. The connection, atoms and desktop file index live in State, which the first call
 * creates and later calls reuse under the mutex. Nothing about the windows themselves is kept
 * between calls.
 */
#include "platform/linux/x11_window_list.h"

#include "platform/linux/desktop_file_index_cache.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_window_facts.h"

#include <QCoreApplication>

#include <algorithm>

namespace olvu {

namespace {

using Property = X11Reply<xcb_get_property_reply_t>;

constexpr uint32_t kMaxWindows = 4096;
// The desktop number of a window that is shown on every desktop.
constexpr uint32_t kAllDesktops = 0xffffffffu;

xcb_get_property_cookie_t ask(xcb_connection_t* c, xcb_window_t w, xcb_atom_t atom, xcb_atom_t type,
                              uint32_t longs) {
  return xcb_get_property(c, 0, w, atom, type, 0, longs);
}

Property take(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
  return Property(xcb_get_property_reply(c, cookie, nullptr));
}

// The 32-bit items of a property; empty when absent or of another format.
QList<uint32_t> itemsOf(const xcb_get_property_reply_t* reply) {
  QList<uint32_t> items;
  if (!reply || reply->format != 32) return items;
  const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
  const int count = xcb_get_property_value_length(reply) / 4;
  items.reserve(count);
  for (int i = 0; i < count; ++i)
    items.append(data[i]);
  return items;
}

// Filled by position in intern below: the order of the fields and of the names there must stay the
// same, as all are plain atoms and the compiler would accept a swap.
struct Atoms {
  X11WorkspaceAtoms workspace;
  xcb_atom_t stacking, frameExtents, windowType, typeDock, typeDesktop, state, stateHidden,
      stateShaded, wmDesktop, currentDesktop, opacity;

  static Atoms intern(const X11Connection& x) {
    return {X11WorkspaceAtoms::intern(x.get()),
            x.intern("_NET_CLIENT_LIST_STACKING"),
            x.intern("_NET_FRAME_EXTENTS"),
            x.intern("_NET_WM_WINDOW_TYPE"),
            x.intern("_NET_WM_WINDOW_TYPE_DOCK"),
            x.intern("_NET_WM_WINDOW_TYPE_DESKTOP"),
            x.intern("_NET_WM_STATE"),
            x.intern("_NET_WM_STATE_HIDDEN"),
            x.intern("_NET_WM_STATE_SHADED"),
            x.intern("_NET_WM_DESKTOP"),
            x.intern("_NET_CURRENT_DESKTOP"),
            x.intern("_NET_WM_WINDOW_OPACITY")};
  }
};

} // namespace

// The atoms are interned only once the connection has proved valid, hence optional.
struct X11WindowList::State {
  X11Connection connection;
  std::optional<Atoms> atoms;
  DesktopFileIndexCache index;
};

// Constructor and destructor are defined here because State is a complete type only in this file.
X11WindowList::X11WindowList() = default;
X11WindowList::~X11WindowList() = default;

QList<WindowListEntry> X11WindowList::windowsFrontToBack() {
  // Held for the whole call, waits for the server included, so concurrent callers take turns and
  // cannot take each other's replies.
  std::lock_guard lock(mutex_);
  if (!state_) state_ = std::make_unique<State>();
  State& s = *state_;
  xcb_connection_t* c = s.connection.get();
  if (!s.connection.isValid() || xcb_connection_has_error(c)) return {};
  if (!s.atoms) s.atoms = Atoms::intern(s.connection);
  const Atoms& a = *s.atoms;
  const xcb_window_t root = s.connection.root();

  Property stackingReply = take(c, ask(c, root, a.stacking, XCB_ATOM_WINDOW, kMaxWindows));
  Property desktopReply = take(c, ask(c, root, a.currentDesktop, XCB_ATOM_CARDINAL, 1));
  QList<xcb_window_t> windows;
  for (uint32_t w : itemsOf(stackingReply.get()))
    windows.prepend(w); // the property lists bottom first
  const QList<uint32_t> current = itemsOf(desktopReply.get());
  // Stays empty when the window manager does not announce a current desktop; no window is then
  // reported as being on another one.
  const std::optional<uint32_t> currentDesktop =
      current.isEmpty() ? std::nullopt : std::optional<uint32_t>(current.front());

  struct Cookies {
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_property_cookie_t extents, type, state, desktop, opacity;
  };
  // Eight requests per window are queued before any of their replies is read, so the waiting does
  // not grow with each question.
  QList<Cookies> cookies;
  cookies.reserve(windows.size());
  for (xcb_window_t w : windows)
    cookies.append(
        {xcb_get_geometry(c, w), xcb_translate_coordinates(c, w, root, 0, 0),
         xcb_get_window_attributes(c, w), ask(c, w, a.frameExtents, XCB_ATOM_CARDINAL, 4),
         ask(c, w, a.windowType, XCB_ATOM_ATOM, 32), ask(c, w, a.state, XCB_ATOM_ATOM, 32),
         ask(c, w, a.wmDesktop, XCB_ATOM_CARDINAL, 1), ask(c, w, a.opacity, XCB_ATOM_CARDINAL, 1)});
  // Keeps the order and length of the window list, which the lookup by index below depends on.
  const QList<WindowFacts> facts = readWindowFacts(c, a.workspace, windows);
  const DesktopFileIndex& index = s.index.current();
  const qint64 ownPid = QCoreApplication::applicationPid();

  QList<WindowListEntry> result;
  result.reserve(windows.size());
  for (qsizetype i = 0; i < windows.size(); ++i) {
    const Cookies& k = cookies[i];
    X11Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, k.geometry, nullptr));
    X11Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, k.origin, nullptr));
    X11Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, k.attributes, nullptr));
    // Every reply is collected before a vanished window is skipped, so none stays behind in the
    // connection, which is used again by the next call.
    Property extents = take(c, k.extents), type = take(c, k.type), state = take(c, k.state),
             desktop = take(c, k.desktop), opacity = take(c, k.opacity);
    if (!geometry || !origin) continue; // gone meanwhile
    WindowListEntry entry;
    // The position comes from translating the window's corner to the root, because the geometry
    // reply gives it relative to the parent, often the window manager's frame. Width and height do
    // not depend on the parent.
    QRect frame(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    const QList<uint32_t> e = itemsOf(extents.get());
    // The extents come as left, right, top, bottom. A window at (100, 130) of 800 x 600 with
    // extents 1, 1, 30, 1 gets a frame at (99, 100) of 802 x 631. Without four values the frame is
    // the bare window.
    if (e.size() == 4) frame.adjust(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
    entry.frame = frame;
    const QList<uint32_t> types = itemsOf(type.get());
    entry.isDockOrDesktop = types.contains(a.typeDock) || types.contains(a.typeDesktop);
    const QList<uint32_t> states = itemsOf(state.get());
    // Missing attributes count as hidden. A shaded window does too, although its frame's title bar
    // may still be on screen.
    entry.isHidden = !attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
                     states.contains(a.stateHidden) || states.contains(a.stateShaded);
    const QList<uint32_t> on = itemsOf(desktop.get());
    // True only when both desktops are known and differ: with 0 current, a window on 1 is
    // elsewhere, while one on all desktops or without the property is not.
    entry.isOnOtherDesktop = currentDesktop && !on.isEmpty() && on.front() != kAllDesktops &&
                             on.front() != *currentDesktop;
    const QList<uint32_t> alpha = itemsOf(opacity.get());
    // The full 32-bit range maps to 0 to 1, so 0x80000000 gives about 0.5. Without the property
    // the entry keeps its default.
    if (!alpha.isEmpty()) entry.opacity = double(alpha.front()) / double(0xffffffffu);
    entry.processId = facts.value(i).processId;
    entry.ownerName = facts.value(i).wmClassClass;
    // The own process id is passed along with the facts and the index, so the resolver has it at
    // hand for this program's windows.
    entry.application = ApplicationIdentityResolver::resolve(facts.value(i), index, ownPid);
    result.append(entry);
  }
  return result;
}

} // namespace olvu
