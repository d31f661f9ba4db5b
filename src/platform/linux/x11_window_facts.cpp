/*
 * Reads what the X server and /proc tell about windows: which is active, which exist, whether one
 * is shown and which program owns it. Property requests are sent with askProperty and their
 * replies collected later with take, so a batch of questions costs about one wait instead of one
 * each. The small decoders check a reply's format and turn a missing or unsuitable one into an
 * empty value, so a window closing midway is no special case. X11WorkspaceAtoms::intern has to run
 * first on the same connection, since the readers take their property names from its result.
 */
#include "platform/linux/x11_window_facts.h"

#include "platform/linux/x11_connection.h"

#include <QFile>

#include <xcb/res.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace olvu {
namespace {

// Longest text property read, in 32-bit units (1 KiB); ids and class names are far shorter.
constexpr uint32_t kMaxTextLongs = 256;
// One unit holds one window id, so at most 4096 windows are read and a longer list is cut there.
constexpr uint32_t kMaxClientListLongs = 4096;

template <typename T> using Reply = X11Reply<T>;

// Only queues the request, reading from offset 0 and leaving the property in place. The cookie has
// to be handed to take on the same connection.
xcb_get_property_cookie_t askProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t atom,
                                      xcb_atom_t type, uint32_t longs) {
  return xcb_get_property(c, 0, w, atom, type, 0, longs);
}

// Blocks until the reply is there. The null error argument drops the error of a failed request, so
// a destroyed window shows up just as a null reply.
Reply<xcb_get_property_reply_t> take(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
  return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(c, cookie, nullptr));
}

// An absent property has format 0 and so ends as empty bytes. The array copies the data and may
// outlive the reply.
QByteArray bytesOf(const xcb_get_property_reply_t* reply) {
  if (!reply || reply->format != 8) return {};
  const int length = xcb_get_property_value_length(reply);
  return QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), length);
}

// Text ends at the first NUL, so a terminator or a second string after it does not become part of
// the id.
QString textOf(const xcb_get_property_reply_t* reply) {
  QByteArray bytes = bytesOf(reply);
  const qsizetype nul = bytes.indexOf('\0');
  if (nul >= 0) bytes.truncate(nul);
  return QString::fromUtf8(bytes);
}

// The length counts bytes, so 4 means one whole item. A property of another type than the one
// asked for arrives with its format but without data, which the length test catches.
std::optional<uint32_t> cardinalOf(const xcb_get_property_reply_t* reply) {
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply) < 4) return {};
  uint32_t value = 0;
  std::memcpy(&value, xcb_get_property_value(reply), sizeof(value));
  return value;
}

// The process of the client behind a window as the server knows it; 0 when it does not.
qint64 clientProcessId(xcb_connection_t* c, xcb_res_query_client_ids_cookie_t cookie) {
  Reply<xcb_res_query_client_ids_reply_t> reply(xcb_res_query_client_ids_reply(c, cookie, nullptr));
  if (!reply) return 0;
  for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem;
       xcb_res_client_id_value_next(&it)) {
    // An entry is used only if it carries the process id kind and at least one value, as the next
    // line reads that value directly.
    if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
        xcb_res_client_id_value_value_length(it.data) >= 1) {
      return *xcb_res_client_id_value_value(it.data);
    }
  }
  return 0;
}

xcb_atom_t internOne(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie) {
  Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

X11WorkspaceAtoms X11WorkspaceAtoms::intern(xcb_connection_t* c) {
  // The 0 asks the server to create a name it does not know yet, so an atom stays None only when
  // the request fails.
  auto ask = [c](const char* name) {
    return xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  };
  // All seven names are sent before the first reply is awaited. The positions here must match the
  // indices used below: a name inserted in the middle shifts every later one.
  const std::array cookies{
      ask("_NET_ACTIVE_WINDOW"),  ask("_NET_CLIENT_LIST"),         ask("_NET_WM_PID"),
      ask("_GTK_APPLICATION_ID"), ask("_KDE_NET_WM_DESKTOP_FILE"), ask("_NET_WM_STATE"),
      ask("_NET_WM_STATE_HIDDEN")};
  X11WorkspaceAtoms atoms;
  atoms.netActiveWindow = internOne(c, cookies[0]);
  atoms.netClientList = internOne(c, cookies[1]);
  atoms.netWmPid = internOne(c, cookies[2]);
  atoms.gtkApplicationId = internOne(c, cookies[3]);
  atoms.kdeDesktopFile = internOne(c, cookies[4]);
  atoms.netWmState = internOne(c, cookies[5]);
  atoms.netWmStateHidden = internOne(c, cookies[6]);
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_res_id);
  // The presence test has to come before the version request, because xcb shuts down a connection
  // that uses an extension the server lacks.
  if (extension && extension->present) {
    // Client ids (and with them the process) came with version 1.2.
    Reply<xcb_res_query_version_reply_t> version(
        xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr));
    // Versions 1.2 and 2.0 pass, 1.1 does not; a missing reply leaves the fallback off.
    atoms.resourceClientIds =
        version &&
        (version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2));
  }
  return atoms;
}

bool isWindowShown(xcb_connection_t* c, const X11WorkspaceAtoms& atoms, xcb_window_t window) {
  if (window == XCB_WINDOW_NONE) return false;
  // Both questions go out before either answer is awaited, which makes this one round trip.
  const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(c, window);
  const xcb_get_property_cookie_t stateCookie =
      askProperty(c, window, atoms.netWmState, XCB_ATOM_ATOM, 64);
  const Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
  // Taken before the early return below, so that an unviewable window does not leave its reply
  // waiting in the connection.
  const Reply<xcb_get_property_reply_t> state = take(c, stateCookie);
  if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return false;
  // A window without a readable state property is judged by its map state alone. The None test
  // keeps a failed intern from matching a zero item in the list.
  if (state && state->format == 32 && atoms.netWmStateHidden != XCB_ATOM_NONE) {
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(state.get()));
    const int count = xcb_get_property_value_length(state.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i) {
      if (values[i] == atoms.netWmStateHidden) return false;
    }
  }
  return true;
}

std::optional<xcb_window_t> readActiveWindow(xcb_connection_t* c, const X11WorkspaceAtoms& atoms,
                                             xcb_window_t root) {
  auto reply = take(c, askProperty(c, root, atoms.netActiveWindow, XCB_ATOM_WINDOW, 1));
  const auto window = cardinalOf(reply.get());
  // An absent property and an explicit 0 mean the same to callers: no active window.
  if (!window || *window == XCB_WINDOW_NONE) return std::nullopt;
  return *window;
}

QList<xcb_window_t> readClientList(xcb_connection_t* c, const X11WorkspaceAtoms& atoms,
                                   xcb_window_t root) {
  auto reply =
      take(c, askProperty(c, root, atoms.netClientList, XCB_ATOM_WINDOW, kMaxClientListLongs));
  QList<xcb_window_t> windows;
  if (!reply || reply->format != 32) return windows;
  const auto* values = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  windows.reserve(count);
  for (int i = 0; i < count; ++i)
    windows.append(values[i]);
  return windows;
}

QString processExecutablePath(qint64 processId) {
  if (processId <= 0) return {};
  return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(processId));
}

// The result has one entry per window in the order of the input, even for windows that are gone,
// so callers can match both lists by index.
QList<WindowFacts> readWindowFacts(xcb_connection_t* c, const X11WorkspaceAtoms& atoms,
                                   const QList<xcb_window_t>& windows) {
  struct Cookies {
    xcb_get_property_cookie_t wmClass, pid, gtk, kde;
  };
  QList<Cookies> cookies;
  cookies.reserve(windows.size());
  // Sends four requests per window and waits for none: ten windows put forty requests on the way
  // before the first reply is read.
  for (xcb_window_t w : windows) {
    cookies.append(
        {askProperty(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, kMaxTextLongs),
         askProperty(c, w, atoms.netWmPid, XCB_ATOM_CARDINAL, 1),
         askProperty(c, w, atoms.gtkApplicationId, XCB_GET_PROPERTY_TYPE_ANY, kMaxTextLongs),
         askProperty(c, w, atoms.kdeDesktopFile, XCB_GET_PROPERTY_TYPE_ANY, kMaxTextLongs)});
  }
  QList<WindowFacts> result;
  result.reserve(windows.size());
  for (const Cookies& k : cookies) {
    WindowFacts facts;
    auto wmClass = take(c, k.wmClass);
    // The property holds two NUL-terminated strings: "term\0Term\0" splits into "term", "Term" and
    // an empty rest, giving instance and class. A missing property leaves both names empty.
    const QList<QByteArray> parts = bytesOf(wmClass.get()).split('\0');
    if (!parts.isEmpty()) facts.wmClassInstance = QString::fromLatin1(parts.value(0));
    if (parts.size() > 1) facts.wmClassClass = QString::fromLatin1(parts.value(1));
    auto pid = take(c, k.pid);
    // 0 marks an unknown process, which the second round below looks for.
    facts.processId = cardinalOf(pid.get()).value_or(0);
    auto gtk = take(c, k.gtk);
    facts.gtkApplicationId = textOf(gtk.get());
    auto kde = take(c, k.kde);
    facts.kdeDesktopFile = textOf(kde.get());
    result.append(facts);
  }
  if (atoms.resourceClientIds) {
    // Each cookie is kept with the index of its window, because windows that already have a
    // process are skipped and positions no longer line up.
    QList<std::pair<qsizetype, xcb_res_query_client_ids_cookie_t>> asked;
    for (qsizetype i = 0; i < result.size(); ++i) {
      if (result.at(i).processId > 0) continue;
      const xcb_res_client_id_spec_t spec{windows.at(i), XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
      asked.append({i, xcb_res_query_client_ids(c, 1, &spec)});
    }
    // Replies are awaited only after the last request of the round is sent. A window the server
    // cannot place stays at 0.
    for (const auto& [i, cookie] : asked)
      result[i].processId = clientProcessId(c, cookie);
  }
  // Runs after the fallback, so process ids from either source get their path; an id of 0 gives an
  // empty one.
  for (WindowFacts& facts : result)
    facts.executablePath = processExecutablePath(facts.processId);
  return result;
}

} // namespace olvu
