/*
 * Maps the login item's state to a status text key and two flags. The wish matters only for an
 * unregistered item, where it tells "not yet enabled" from "switched off".
 */
#include "app/launch_at_login_presentation.h"

namespace olvu {

LaunchAtLoginPresentation LaunchAtLoginPresentation::of(LoginItemState state,
                                                        bool launchAtLoginWanted) {
  switch (state) {
  case LoginItemState::Enabled:
    return {QStringLiteral("已启用，下次登录时会自动启动"), false, true};
  case LoginItemState::NotRegistered:
    return {launchAtLoginWanted ? QStringLiteral("尚未启用自动启动")
                                : QStringLiteral("已关闭，不会随系统启动"),
            false, false};
  case LoginItemState::RequiresApproval:
    return {QStringLiteral("已请求授权，请到系统设置的“登录项”里允许"), true, true};
  // Leaves the switch for the final return, which also answers for a value outside the cases.
  case LoginItemState::NotFound:
    break;
  }
  return {QStringLiteral("系统未找到启动项服务"), false, false};
}

} // namespace olvu
