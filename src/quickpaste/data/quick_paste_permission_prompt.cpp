/*
 * Turns the panel's permission kinds into text and back; reading tries each kind's own toRaw text,
 * so both directions share one spelling and unknown text gives none.
 */
#include "quickpaste/data/quick_paste_permission_prompt.h"

namespace olvu {

QString toRaw(QuickPastePermissionPromptPermission permission) {
  return permission == QuickPastePermissionPromptPermission::Accessibility
             ? QStringLiteral("accessibility")
             : QStringLiteral("screenRecording");
}

std::optional<QuickPastePermissionPromptPermission>
quickPastePermissionPromptPermissionFromRaw(const QString& raw) {
  for (auto permission : kAllQuickPastePermissionPromptPermissions) {
    if (raw == toRaw(permission)) return permission;
  }
  return std::nullopt;
}

} // namespace olvu
