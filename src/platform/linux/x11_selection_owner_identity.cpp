#include "platform/linux/x11_selection_owner_identity.h"

#include "platform/linux/x11_connection.h"

#include <xcb/res.h>

namespace olvu {

X11SelectionOwnerIdentity::X11SelectionOwnerIdentity(xcb_connection_t* connection,
                                                     qint64 ownProcessId)
    : connection_(connection), ownProcessId_(ownProcessId),
      atoms_(X11WorkspaceAtoms::intern(connection)) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_res_id);
  if (extension && extension->present) {
    // Client ids (and with them the process) came with version 1.2.
    X11Reply<xcb_res_query_version_reply_t> version(
        xcb_res_query_version_reply(connection, xcb_res_query_version(connection, 1, 2), nullptr));
    hasResourceExtension_ = version && (version->server_major > 1 ||
                                        (version->server_major == 1 && version->server_minor >= 2));
  }
}

qint64 X11SelectionOwnerIdentity::clientProcessId(xcb_window_t window) const {
  if (!hasResourceExtension_) return 0;
  const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
  X11Reply<xcb_res_query_client_ids_reply_t> reply(xcb_res_query_client_ids_reply(
      connection_, xcb_res_query_client_ids(connection_, 1, &spec), nullptr));
  if (!reply) return 0;
  for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem;
       xcb_res_client_id_value_next(&it)) {
    if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
        xcb_res_client_id_value_value_length(it.data) >= 1) {
      return *xcb_res_client_id_value_value(it.data);
    }
  }
  return 0;
}

std::optional<X11SelectionOwnerIdentity::OwnerFacts>
X11SelectionOwnerIdentity::readFacts(xcb_window_t owner) const {
  if (owner == XCB_WINDOW_NONE) return std::nullopt;
  WindowFacts facts = readWindowFacts(connection_, atoms_, {owner}).value(0);
  if (facts.processId <= 0) {
    facts.processId = clientProcessId(owner);
    facts.executablePath = processExecutablePath(facts.processId);
  }
  return OwnerFacts{owner, std::move(facts)};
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
