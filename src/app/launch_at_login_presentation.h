#pragma once

#include "platform/login_item_service.h"

#include <QString>

namespace olvu {

// What the settings page shows for a state of the login item: the status text's key, the
// approval flag, and whether an earlier error message goes away.
struct LaunchAtLoginPresentation {
  QString statusKey;
  bool requiresApproval = false;
  bool clearsError = false;

  bool operator==(const LaunchAtLoginPresentation&) const = default;
  static LaunchAtLoginPresentation of(LoginItemState state, bool launchAtLoginWanted);
};

} // namespace olvu
