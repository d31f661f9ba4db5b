#pragma once

#include "foundation/persistence/persistent_model.h"
#include "model/app_settings.h"

#include <functional>

namespace olvu {

namespace persistence {
class ModelContext;
}

// The settings row and the commit of the main context, the one way every feature reaches
// them (the app model's fetchSettings, saveContext and ensureDefaultSettings).
namespace SettingsAccess {

// The first settings row; when there is none or the fetch fails, a new default row inserted
// into the context (unsaved: it becomes permanent with the caller's next save).
persistence::Stored<AppSettings> fetchSettings(persistence::ModelContext& context);

// Saves the context. On failure writes "Failed to save context domain=… code=… description=…"
// to the system log, rolls the whole context back and returns false.
bool saveContext(persistence::ModelContext& context);

// Creates and saves the row when the store has none.
void ensureDefaultSettings(persistence::ModelContext& context);

// Changes the row and saves. Returns the row as stored afterwards: on a failed save the row
// is read again, so a caller that mirrors settings never keeps a value that was not stored.
struct SaveOutcome {
  bool saved = false;
  AppSettings row;
};
SaveOutcome changeSettings(persistence::ModelContext& context,
                           const std::function<void(AppSettings&)>& change);

} // namespace SettingsAccess
} // namespace olvu
