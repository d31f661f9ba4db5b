#pragma once

#include "foundation/error.h"
#include "foundation/persistence/model_container.h"
#include "store/store_locations.h"

#include <memory>

namespace olvu {

// The schemas and containers of the stores (all at schema version 6; version 2 keeps one
// settings row per id, enforced by a unique index; version 3 indexes the items waiting for
// indexing; version 5 drops the clipboard index that no query walked; version 6 may keep a
// text item's content as NULL, read back as its plain text's UTF-8):
//   full schema      ClipboardItem, AppSettings, BlacklistApp, QuickPasteCustomCategory
//   settings schema  AppSettings                        -> configuration "settings"
//   clipboard schema ClipboardItem, BlacklistApp, QuickPasteCustomCategory -> "clipboard"
namespace StoreSchema {

inline constexpr int kVersion = 6;

persistence::Schema fullSchema();

persistence::ModelConfiguration settingsConfiguration(const QString& path);
persistence::ModelConfiguration clipboardConfiguration(const QString& path);

// Settings and clipboard stores in one container, settings first.
Expected<std::shared_ptr<persistence::ModelContainer>>
makeSplitContainer(const QString& settingsPath, const QString& clipboardPath);
// A clipboard store alone.
Expected<std::shared_ptr<persistence::ModelContainer>> makeDataContainer(const QString& path);
// The single store of earlier versions, holding every entity.
Expected<std::shared_ptr<persistence::ModelContainer>> makeLegacyContainer(const QString& path);

} // namespace StoreSchema
} // namespace olvu
