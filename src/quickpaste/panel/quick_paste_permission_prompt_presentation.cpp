/*
 * Picks what the permission card lists; a dismissal lapses at local midnight rather than after 24
 * hours, so a card hidden at 23:50 is due again ten minutes later if something is still missing.
 */
#include "quickpaste/panel/quick_paste_permission_prompt_presentation.h"

namespace olvu {

std::optional<QList<QuickPastePermissionPromptPermission>>
QuickPastePermissionPromptPresentation::missingPermissionsToShow(
    const QuickPastePermissionPromptStatus& status,
    const std::optional<QDateTime>& dismissedDayStart, const QDateTime& now) {
  const QList<QuickPastePermissionPromptPermission> missing = status.missingPermissions();
  if (missing.isEmpty()) return std::nullopt;
  // Days are the user's local calendar days.
  if (dismissedDayStart && dismissedDayStart->toLocalTime().date() == now.toLocalTime().date())
    return std::nullopt;
  return missing;
}

} // namespace olvu
