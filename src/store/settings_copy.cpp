/*
 * Copies application settings between stores and records a sync provider in one store. Fields are
 * copied by walking the schema's attributes, minus a fixed list of names whose values stay as the
 * target has them. Both functions that reach a store work on the first settings row they fetch and
 * insert a default row when the one they write to has none.
 */
#include "store/settings_copy.h"

#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "model/app_settings.h"

#include <QSet>

namespace olvu::SettingsCopy {
namespace {
using persistence::FetchDescriptor;
using persistence::Stored;

// A field is copied unless its name is listed here, so an attribute added to the schema is copied
// by default. The names have to match the schema's spelling.
bool copied(const char* name) {
  static const QSet<QString> kept{
      QStringLiteral("id"),
      QStringLiteral("recentApplicationsShortcut"),
      QStringLiteral("quickPastePreviewTextSize"),
      QStringLiteral("quickPasteLockArmed"),
      QStringLiteral("quickPastePasswordUnlockEnabled"),
      QStringLiteral("quickPasteTouchIDUnlockEnabled"),
      QStringLiteral("fileSearchScopeModeRaw"),
  };
  return !kept.contains(QLatin1String(name));
}

} // namespace

void applySettings(const AppSettings& source, AppSettings& target) {
  for (const auto& attribute : AppSettings::schema().attributes) {
    if (copied(attribute.description.name)) attribute.write(target, attribute.read(source));
  }
}

Expected<void> copySettings(persistence::ModelContext& source, persistence::ModelContext& target) {
  auto sourceRows = source.fetch(FetchDescriptor<AppSettings>().limitedTo(1));
  if (!sourceRows) return std::unexpected(sourceRows.error());
  // Checked before the target is touched, so an empty source leaves no default row behind there.
  if (sourceRows->empty()) return {};
  auto targetRows = target.fetch(FetchDescriptor<AppSettings>().limitedTo(1));
  if (!targetRows) return std::unexpected(targetRows.error());
  Stored<AppSettings> row =
      targetRows->empty() ? target.insert(AppSettings()) : std::move(targetRows->front());
  applySettings(sourceRows->front().object, row.object);
  target.update(row);
  return {};
}

Expected<void> updateStoredSyncPreference(persistence::ModelContainer& container,
                                          SyncProvider provider) {
  // A separate context keeps the save below to this one change.
  auto context = container.makeContext();
  if (!context) return std::unexpected(context.error());
  auto rows = (*context)->fetch(FetchDescriptor<AppSettings>().limitedTo(1));
  if (!rows) return std::unexpected(rows.error());
  Stored<AppSettings> row =
      rows->empty() ? (*context)->insert(AppSettings()) : std::move(rows->front());
  row->setSyncProvider(provider);
  (*context)->update(row);
  return (*context)->save();
}

} // namespace olvu::SettingsCopy
