#pragma once

#include "features/pet/desktop_pet_context_menu.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace olvu {

// How long the pet's context menu sends it away.
enum class DesktopPetTemporaryHideOption { ThirtyMinutes, OneHour, FiveHours, UntilTomorrow };

namespace DesktopPetTemporaryHide {
// The option of one of the menu's four hide entries; none for the other entries.
std::optional<DesktopPetTemporaryHideOption> option(DesktopPetContextMenuAction action);
// When a hide started at `start` ends: after 30 min, 1 h or 5 h, or at the start of the next
// day in `zone` (a whole day when started at midnight; 24 h when no such start can be found).
// Without a zone, the system's zone as it is now (a later change of zone is followed).
QDateTime hiddenUntil(DesktopPetTemporaryHideOption option, const QDateTime& start,
                      const std::optional<QTimeZone>& zone = std::nullopt);
} // namespace DesktopPetTemporaryHide

} // namespace olvu
