#include "platform/linux/x11_atom_cache.h"

#include "platform/linux/x11_connection.h"

namespace olvu {
namespace {

QByteArray nameOf(const xcb_get_atom_name_reply_t* reply) {
  return QByteArray(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
}

} // namespace

void X11AtomCache::remember(xcb_atom_t atom, const QByteArray& name) {
  atoms_.insert(name, atom);
  names_.insert(atom, name);
}

xcb_atom_t X11AtomCache::atom(const QByteArray& name) {
  if (const auto it = atoms_.constFind(name); it != atoms_.constEnd()) return *it;
  X11Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection_,
      xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.constData()),
      nullptr));
  if (!reply || reply->atom == XCB_ATOM_NONE) return XCB_ATOM_NONE;
  remember(reply->atom, name);
  return reply->atom;
}

QByteArray X11AtomCache::name(xcb_atom_t atom) {
  if (atom == XCB_ATOM_NONE) return {};
  learnNames({atom});
  return names_.value(atom);
}

void X11AtomCache::learnNames(const QList<xcb_atom_t>& atoms) {
  QList<xcb_atom_t> unknown;
  QList<xcb_get_atom_name_cookie_t> cookies;
  for (xcb_atom_t atom : atoms) {
    if (atom == XCB_ATOM_NONE || names_.contains(atom) || unknown.contains(atom)) continue;
    unknown.append(atom);
    cookies.append(xcb_get_atom_name(connection_, atom));
  }
  for (qsizetype i = 0; i < cookies.size(); ++i) {
    X11Reply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(connection_, cookies.at(i), nullptr));
    if (reply) remember(unknown.at(i), nameOf(reply.get()));
  }
}

} // namespace olvu
