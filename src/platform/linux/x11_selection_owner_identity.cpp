/*
 * Turns the window that owns a selection into a running application in two steps, which identify()
 * runs back to back: readFacts() queries the server, and resolve() matches those facts against the
 * desktop index.
 */
#include "platform/linux/x11_selection_owner_identity.h"

#include "platform/linux/x11_connection.h"

namespace olvu {

X11SelectionOwnerIdentity::X11SelectionOwnerIdentity(xcb_connection_t* connection,
                                                     qint64 ownProcessId)
    : connection_(connection), ownProcessId_(ownProcessId),
      atoms_(X11WorkspaceAtoms::intern(connection)) {}

std::optional<X11SelectionOwnerIdentity::OwnerFacts>
X11SelectionOwnerIdentity::readFacts(xcb_window_t owner) const {
  if (owner == XCB_WINDOW_NONE) return std::nullopt;
  // When the lookup returns no entry, value(0) gives default facts, so the result is still set and
  // resolve() decides whether they name anything.
  return OwnerFacts{owner, readWindowFacts(connection_, atoms_, {owner}).value(0)};
}

std::optional<RunningApplication> X11SelectionOwnerIdentity::resolve(const OwnerFacts& owner) {
  RunningApplication application;
  application.identity =
      ApplicationIdentityResolver::resolve(owner.facts, desktopIndex_.current(), ownProcessId_);
  if (application.identity.isEmpty()) return std::nullopt;
  application.processId = owner.facts.processId;
  application.windowId = owner.window;
  return application;
}

std::optional<RunningApplication> X11SelectionOwnerIdentity::identify(xcb_window_t owner) {
  const auto facts = readFacts(owner);
  return facts ? resolve(*facts) : std::nullopt;
}

} // namespace olvu
