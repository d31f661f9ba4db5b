#pragma once

#include "foundation/persistence/model_fields.h"
#include "model/app_settings_fields.h"
#include "model/quick_paste_appearance.h"
#include "model/quick_paste_search_mode.h"
#include "model/sync_provider.h"

namespace olvu {

// The single persisted settings row (id "default"), alone in the "settings" configuration.
// A default-constructed row holds every creation default; the store overwrites all fields
// when it materialises a stored row, and fields an older row lacks read as absent.
struct AppSettings {
  OLVU_APP_SETTINGS_FIELDS(OLVU_MODEL_FIELD_MEMBER)

  // `id` is unique; the schema declares no default values.
  static const persistence::EntitySchema<AppSettings>& schema();

  // "local" / "icloud" exactly; anything else falls back to the older on/off flag.
  SyncProvider syncProvider() const;
  // Writes the raw text, then the older flag (true exactly for iCloud).
  void setSyncProvider(SyncProvider provider);

  // Absent or unknown text reads as system; system is stored as its text.
  QuickPasteColorMode quickPasteColorMode() const;
  void setQuickPasteColorMode(QuickPasteColorMode mode) { quickPasteColorModeRaw = toRaw(mode); }

  QuickPasteSearchModeOrder quickPasteSearchModeOrder() const {
    return QuickPasteSearchModes::order(quickPasteSearchModeOrderRaw);
  }

  bool resolvedSensitiveContentMaskingEnabled() const {
    return enableSensitiveContentMasking.value_or(true);
  }
};

} // namespace olvu
