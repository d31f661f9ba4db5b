#pragma once

#include "quickpaste/data/quick_paste_permission_prompt.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace olvu {

// Whether the permission card is due among the cards, and what it lists: the missing
// permissions, unless the user hid the card earlier on the same local day.
namespace QuickPastePermissionPromptPresentation {

std::optional<QList<QuickPastePermissionPromptPermission>>
missingPermissionsToShow(const QuickPastePermissionPromptStatus& status,
                         const std::optional<QDateTime>& dismissedDayStart, const QDateTime& now);

} // namespace QuickPastePermissionPromptPresentation
} // namespace olvu
