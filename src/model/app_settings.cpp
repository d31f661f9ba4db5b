/*
 * Builds the settings row's schema once from the field table and translates its raw texts to
 * enumerations and back.
 */
#include "model/app_settings.h"

namespace olvu {

const persistence::EntitySchema<AppSettings>& AppSettings::schema() {
  static const auto schema = [] {
    auto s = OLVU_MODEL_SCHEMA(AppSettings, "AppSettings", "settings", OLVU_APP_SETTINGS_FIELDS);
    for (auto& attribute : s.attributes)
      attribute.description.defaultValue = QVariant();
    // Relies on id being the first row of the field table.
    s.attributes.front().description.unique = true;
    return s;
  }();
  return schema;
}

SyncProvider AppSettings::syncProvider() const {
  // A known text wins over the flag: "local" with enableiCloudSync true gives Local, while an
  // absent text with it gives ICloud.
  if (const auto provider = enumFromRaw<SyncProvider>(syncProviderRaw)) return *provider;
  return enableiCloudSync ? SyncProvider::ICloud : SyncProvider::Local;
}

void AppSettings::setSyncProvider(SyncProvider provider) {
  syncProviderRaw = toRaw(provider);
  enableiCloudSync = provider == SyncProvider::ICloud;
}

QuickPasteColorMode AppSettings::quickPasteColorMode() const {
  return enumFromRaw<QuickPasteColorMode>(quickPasteColorModeRaw)
      .value_or(QuickPasteColorMode::System);
}

} // namespace olvu
