#include "features/pet/desktop_pet_temporary_hide.h"

namespace olvu {

namespace DesktopPetTemporaryHide {

std::optional<DesktopPetTemporaryHideOption> option(DesktopPetContextMenuAction action) {
  using A = DesktopPetContextMenuAction;
  using O = DesktopPetTemporaryHideOption;
  switch (action) {
  case A::HideThirtyMinutes:
    return O::ThirtyMinutes;
  case A::HideOneHour:
    return O::OneHour;
  case A::HideFiveHours:
    return O::FiveHours;
  case A::HideUntilTomorrow:
    return O::UntilTomorrow;
  default:
    return std::nullopt;
  }
}

QDateTime hiddenUntil(DesktopPetTemporaryHideOption option, const QDateTime& start,
                      const std::optional<QTimeZone>& zone) {
  switch (option) {
  case DesktopPetTemporaryHideOption::ThirtyMinutes:
    return start.addSecs(1800);
  case DesktopPetTemporaryHideOption::OneHour:
    return start.addSecs(3600);
  case DesktopPetTemporaryHideOption::FiveHours:
    return start.addSecs(18000);
  case DesktopPetTemporaryHideOption::UntilTomorrow:
    break;
  }
  // The start of the next day on the calendar: 23 or 25 hours away on the days the clocks
  // change, and the first valid moment of that day where its midnight is skipped.
  const QDate day = zone ? start.toTimeZone(*zone).date() : start.toLocalTime().date();
  const QDateTime next = zone ? day.addDays(1).startOfDay(*zone) : day.addDays(1).startOfDay();
  return next.isValid() && next > start ? next : start.addSecs(86400);
}

} // namespace DesktopPetTemporaryHide

} // namespace olvu
