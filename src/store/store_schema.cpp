#include "store/store_schema.h"

#include "foundation/persistence/persistent_model.h"
#include "foundation/persistence/schema_mapping.h"
#include "foundation/persistence/sqlite_database.h"
#include "model/app_settings.h"
#include "model/blacklist_app.h"
#include "model/clipboard_item.h"
#include "model/clipboard_item_list_filters.h"
#include "model/quick_paste_custom_category.h"
#include "store/pending_indexing_items.h"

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
// its own), and looked up by id and content hash. Every index costs each copy a page of the
// write-ahead log, so none is kept that no query walks; the items left waiting for indexing
// are found again at every start through an index of their own.
std::vector<persistence::IndexDescription> clipboardIndexes() {
  std::vector<persistence::IndexDescription> indexes{{"ClipboardItem", {"timestamp"}},
                                                     {"ClipboardItem", {"id"}},
                                                     {"ClipboardItem", {"contentHash"}},
                                                     PendingIndexingItems::index()};
  for (auto& index : ClipboardItemListFilters::displayOrderIndexes())
    indexes.push_back(std::move(index));
  return indexes;
}

// There is one settings row per id ("default"); the store itself refuses a second one.
persistence::IndexDescription settingsIdIndex() {
  return {.entity = "AppSettings", .attributes = {"id"}, .unique = true};
}

Expected<bool> hasTable(persistence::Database& db, const QString& schemaName,
                        const persistence::EntityDescription& entity) {
  auto present =
      db.scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND "
                               "name = ?")
                    .arg(persistence::quoted(schemaName)),
                {persistence::tableName(entity)});
  if (!present) return std::unexpected(present.error());
  return present->toInt() != 0;
}

// Stores of version 1 could hold several settings rows with the same id: the oldest (lowest
// row key) is the one every reader took, so it stays and the later ones go before the
// unique index is made.
Expected<void> keepFirstSettingsRowPerId(persistence::Database& db, const QString& schemaName,
                                         const QString&) {
  using persistence::quoted;
  auto present = hasTable(db, schemaName, *settings());
  if (!present) return std::unexpected(present.error());
  if (!*present) return {};
  const QString table = persistence::tableName(*settings());
  const QString qualified = quoted(schemaName) + QLatin1Char('.') + quoted(table);
  const int id = persistence::attributeIndex(*settings(), QStringLiteral("id"));
  const QString idColumn =
      quoted(persistence::columnName(settings()->attributes[static_cast<size_t>(id)]));
  return db.exec(QStringLiteral("DELETE FROM %1 WHERE Z_PK NOT IN (SELECT min(Z_PK) FROM %1 "
                                "GROUP BY %2)")
                     .arg(qualified, idColumn));
}

// Version 3 finds the items an earlier run left waiting for indexing through an index of
// their own; without it every start read the whole history to find them (usually none).
// Building it reads the history once, here, when a store of version 2 is opened.
Expected<void> indexPendingIndexingItems(persistence::Database& db, const QString& schemaName,
                                         const QString&) {
  auto present = hasTable(db, schemaName, *item());
  if (!present) return std::unexpected(present.error());
  if (!*present) return {};
  return persistence::ensureIndex(db, schemaName, *item(), PendingIndexingItems::index());
}

// Stores before version 5 had an index over (isPinned, pinnedAt, timestamp), which the card
// lists' partial indexes replaced (unpinned items sort by pinnedAt's distant past); each copy
// still wrote one of its pages.
Expected<void> dropPinnedFirstIndex(persistence::Database& db, const QString& schemaName,
                                    const QString&) {
  return db.exec(QStringLiteral("DROP INDEX IF EXISTS %1.\"ZCLIPBOARDITEM_ZISPINNED_ZPINNEDAT_"
                                "ZTIMESTAMP\"")
                     .arg(persistence::quoted(schemaName)));
}

// From version 6 a text item's content may be stored as NULL, meaning its plain text's UTF-8
// (the text is on disk once). Rows already written keep their bytes; the step changes no row
// but raises the version, so an earlier build, which would read such a content as empty,
// refuses the store instead.
Expected<void> keepTextContentOnce(persistence::Database&, const QString&, const QString&) {
  return {};
}

} // namespace

persistence::Schema fullSchema() {
  return {{item(), settings(), blacklist(), category()},
          kVersion,
          {{1, keepFirstSettingsRowPerId},
           {2, indexPendingIndexingItems},
           {4, dropPinnedFirstIndex},
           {5, keepTextContentOnce}}};
}

persistence::ModelConfiguration settingsConfiguration(const QString& path) {
  return {QStringLiteral("settings"), path, {settings()}, {settingsIdIndex()}};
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
  configuration.indexes.push_back(settingsIdIndex());
  return persistence::ModelContainer::open(fullSchema(), {configuration});
}

} // namespace olvu::StoreSchema
