#pragma once

namespace olvu {

class AppModel;
class PermissionService;

// The one permission answer of the running app: the model's environment's, else the X11
// session's. The settings pages, the permission guide and the paste gate ask it, so they agree.
const PermissionService& sessionPermissions(const AppModel& model);

} // namespace olvu
