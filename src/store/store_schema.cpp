#include "store/store_schema.h"

#include "foundation/persistence/persistent_model.h"
#include "model/app_settings.h"
#include "model/blacklist_app.h"
#include "model/clipboard_item.h"
#include "model/clipboard_item_list_filters.h"
#include "model/quick_paste_custom_category.h"

namespace olvu::StoreSchema {
namespace {
using persistence::EntityDescription;
using persistence::PersistenceTraits;

const EntityDescription* item() {
  return &PersistenceTraits<ClipboardItem>::entity();
}
const EntityDescription* settings() {
  return &PersistenceTraits<AppSettings>::entity();
}
const EntityDescription* blacklist() {
  return &PersistenceTraits<BlacklistApp>::entity();
}
const EntityDescription* category() {
  return &PersistenceTraits<QuickPasteCustomCategory>::entity();
}

// The history is paged pinned first, newest first (each card list through a partial index of
// its own), and looked up by id and content hash.
std::vector<persistence::IndexDescription> clipboardIndexes() {
  std::vector<persistence::IndexDescription> indexes{
      {"ClipboardItem", {"isPinned", "pinnedAt", "timestamp"}},
      {"ClipboardItem", {"timestamp"}},
      {"ClipboardItem", {"id"}},
      {"ClipboardItem", {"contentHash"}}};
  for (auto& index : ClipboardItemListFilters::displayOrderIndexes())
    indexes.push_back(std::move(index));
  return indexes;
}

} // namespace

persistence::Schema fullSchema() {
  return {{item(), settings(), blacklist(), category()}, kVersion, {}};
}

persistence::ModelConfiguration settingsConfiguration(const QString& path) {
  return {QStringLiteral("settings"), path, {settings()}, {}};
}

persistence::ModelConfiguration clipboardConfiguration(const QString& path) {
  return {QStringLiteral("clipboard"), path, {item(), blacklist(), category()}, clipboardIndexes()};
}

Expected<std::shared_ptr<persistence::ModelContainer>>
makeSplitContainer(const QString& settingsPath, const QString& clipboardPath) {
  return persistence::ModelContainer::open(
      fullSchema(), {settingsConfiguration(settingsPath), clipboardConfiguration(clipboardPath)});
}

Expected<std::shared_ptr<persistence::ModelContainer>> makeDataContainer(const QString& path) {
  // Entity numbers come from the full schema in every container, so a store file gets the
  // same Z_ENT values whichever container writes it.
  return persistence::ModelContainer::open(fullSchema(), {clipboardConfiguration(path)});
}

Expected<std::shared_ptr<persistence::ModelContainer>> makeLegacyContainer(const QString& path) {
  auto configuration = clipboardConfiguration(path);
  configuration.name = QStringLiteral("legacy");
  configuration.entities = {item(), settings(), blacklist(), category()};
  return persistence::ModelContainer::open(fullSchema(), {configuration});
}

} // namespace olvu::StoreSchema
