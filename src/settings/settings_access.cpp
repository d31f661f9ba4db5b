/*
 * Reads, creates and commits the settings row through a persistence context. firstRow does the
 * lookup for the other functions, and saveContext is the commit that ensureDefaultSettings and
 * changeSettings share.
 */
#include "settings/settings_access.h"

#include "foundation/persistence/model_context.h"
#include "platform/system_log.h"

namespace olvu::SettingsAccess {
using persistence::FetchDescriptor;
using persistence::Stored;

namespace {

// Fetch failures read as "no row"; the row is taken by its position only, never by its id.
std::optional<Stored<AppSettings>> firstRow(persistence::ModelContext& context) {
  auto rows = context.fetch(FetchDescriptor<AppSettings>().limitedTo(1));
  if (!rows || rows->empty()) return std::nullopt;
  return std::move(rows->front());
}

} // namespace

Stored<AppSettings> fetchSettings(persistence::ModelContext& context) {
  if (auto row = firstRow(context)) return std::move(*row);
  return context.insert(AppSettings());
}

bool saveContext(persistence::ModelContext& context) {
  auto saved = context.save();
  if (saved) return true;
  SystemLog::error(QStringLiteral("store"),
                   QStringLiteral("Failed to save context domain=%1 code=%2 description=%3")
                       .arg(saved.error().domain)
                       .arg(saved.error().code)
                       .arg(saved.error().description));
  // The rollback covers everything pending in the context, including unsaved changes made by other
  // callers, so that a failed change is not carried into the next save.
  context.rollback();
  return false;
}

void ensureDefaultSettings(persistence::ModelContext& context) {
  if (firstRow(context)) return;
  context.insert(AppSettings());
  saveContext(context);
}

SaveOutcome changeSettings(persistence::ModelContext& context,
                           const std::function<void(AppSettings&)>& change) {
  Stored<AppSettings> row = fetchSettings(context);
  change(row.object);
  // The edited row has to be handed back to the context before the save.
  context.update(row);
  if (saveContext(context)) return {true, row.object};
  auto stored = firstRow(context);
  // If the row was itself newly inserted, the rollback removed it, so defaults are returned
  // without inserting another.
  return {false, stored ? stored->object : AppSettings()};
}

} // namespace olvu::SettingsAccess
