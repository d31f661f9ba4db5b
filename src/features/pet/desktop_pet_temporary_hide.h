#pragma once

#include "features/pet/desktop_pet_context_menu.h"

#include <QDateTime>

#include <optional>

namespace olvu {

// How long the pet's context menu sends it away.
enum class DesktopPetTemporaryHideOption { ThirtyMinutes, OneHour, FiveHours, UntilTomorrow };

namespace DesktopPetTemporaryHide {
// The option of one of the menu's four hide entries; none for the other entries.
std::optional<DesktopPetTemporaryHideOption> option(DesktopPetContextMenuAction action);
// When a hide started at `start` ends: after 30 min, 1 h or 5 h, or at the next local
// midnight (a whole day when started at midnight; 24 h when no midnight can be found).
QDateTime hiddenUntil(DesktopPetTemporaryHideOption option, const QDateTime& start);
} // namespace DesktopPetTemporaryHide

} // namespace olvu
