#pragma once

#include "diagnostics/olvu_app_update_reminder_controller.h"

namespace olvu {

// The modal alert the update reminder shows: a downloaded update is ready, restart now or
// later (Escape: later). Returns when the user has chosen.
OlvuAppUpdateReminderChoice presentOlvuAppUpdateReminderAlert();

} // namespace olvu
