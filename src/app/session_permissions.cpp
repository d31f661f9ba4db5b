/*
 * Prefers the service set in the model's environment over the X11 session's; the caller gets a
 * reference and owns nothing.
 */
#include "app/session_permissions.h"

#include "app/app_model.h"
#include "app/app_model_environment.h"
#include "platform/linux/x11_permission_service.h"

namespace olvu {

const PermissionService& sessionPermissions(const AppModel& model) {
  if (const PermissionService* given = model.environment().permissions) return *given;
  return X11PermissionService::session();
}

} // namespace olvu
