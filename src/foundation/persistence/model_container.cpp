/*
 * Opens a set of SQLite store files as one database and hands out contexts that read and save
 * through it. Opening first records where each entity lives, then uses one connection to prepare
 * the files in turn: WAL mode, migration steps, missing tables and columns, indexes, version.
 * Contexts are made on demand afterwards, each with its own connection, and share the constant
 * layout and one checkpointer. Preparation has to come first, since connecting by itself neither
 * checks versions nor creates tables.
 */
#include "foundation/persistence/model_container.h"

#include "foundation/persistence/model_context.h"
#include "foundation/persistence/row_layout.h"
#include "foundation/persistence/schema_mapping.h"
#include "foundation/persistence/sqlite_database.h"
#include "foundation/persistence/wal_checkpointer.h"

#include <QSet>

namespace olvu::persistence {
namespace {

constexpr const char* kDomain = kContainerErrorDomain;

// The first file is the connection's main database; the others are attached as c1, c2 and so on.
// Connecting, preparing and placing entities all take the name from here, so they agree on which
// file is meant.
QString schemaNameFor(size_t configurationIndex) {
  return configurationIndex == 0 ? QStringLiteral("main")
                                 : QStringLiteral("c%1").arg(configurationIndex);
}

// SQLite returns no rows for a table that does not exist, so an empty set means the table is
// missing. Field 1 of each row is the column's name.
Expected<QSet<QString>> existingColumns(Database& db, const QString& schemaName,
                                        const QString& table) {
  auto stmt =
      db.prepare(QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoted(schemaName), quoted(table)));
  if (!stmt) return std::unexpected(stmt.error());
  QSet<QString> columns;
  while (true) {
    auto row = stmt->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) break;
    columns.insert(stmt->text(1));
  }
  return columns;
}

// Creates the entity's table when missing (its long values last), else adds the columns it
// lacks (attributes added by later versions are optional, so older rows read them as absent).
// A table made before keeps its order: rebuilding it here would hold every start on a copy of
// the whole history.
Expected<void> ensureTable(Database& db, const QString& schemaName,
                           const EntityDescription& entity) {
  const QString table = tableName(entity);
  auto columns = existingColumns(db, schemaName, table);
  if (!columns) return std::unexpected(columns.error());
  const QString qualified = quoted(schemaName) + QLatin1Char('.') + quoted(table);
  if (columns->isEmpty()) {
    return db.exec(QStringLiteral("CREATE TABLE ") + qualified + QLatin1Char(' ') +
                   tableColumnsDefinition(entity));
  }
  for (const auto& attribute : entity.attributes) {
    if (columns->contains(columnName(attribute))) continue;
    auto added =
        db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                    .arg(qualified, quoted(columnName(attribute)), sqlType(attribute.type)));
    if (!added) return added;
  }
  return {};
}

} // namespace

// An unnamed index is called after its table and columns: createdAt of an entity Item gives
// ZITEM_ZCREATEDAT. A named one takes the table and that name instead, which lets a partial index
// stand beside a full one on the same columns. IF NOT EXISTS looks at the name alone, so a changed
// definition under an old name leaves the existing index as it was.
Expected<void> ensureIndex(Database& db, const QString& schemaName, const EntityDescription& entity,
                           const IndexDescription& index) {
  QString name = tableName(entity);
  QStringList columns;
  for (const char* attributeName : index.attributes) {
    const int i = attributeIndex(entity, QString::fromLatin1(attributeName));
    if (i < 0) {
      return makeError(kDomain, 2,
                       QStringLiteral("Index names unknown attribute %1")
                           .arg(QString::fromLatin1(attributeName)));
    }
    const QString column = columnName(entity.attributes[static_cast<size_t>(i)]);
    if (!index.name) name += QLatin1Char('_') + column;
    columns << quoted(column);
  }
  QString condition;
  if (!index.where.matchesAll()) {
    // SQLite allows no bound parameters in an index's WHERE clause, so the condition goes in as
    // text.
    auto compiled = index.where.indexCondition(entity);
    if (!compiled) return std::unexpected(compiled.error());
    condition = QStringLiteral(" WHERE ") + *compiled;
  }
  if (index.name) name += QLatin1Char('_') + QString::fromLatin1(index.name);
  return db.exec(QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2.%3 ON %4 (%5)%6")
                     .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), quoted(schemaName),
                          quoted(name), quoted(tableName(entity)),
                          columns.join(QStringLiteral(", ")), condition));
}

namespace {

// Brings one store file up to the schema's version in a single transaction, so a failure at any
// step leaves its tables and version as they were.
Expected<void> prepareStore(Database& db, const StoreLayout& layout, size_t configurationIndex) {
  const ModelConfiguration& configuration = layout.configurations[configurationIndex];
  const QString schemaName = schemaNameFor(configurationIndex);
  // SQLite cannot switch to WAL inside a transaction, so this comes before BEGIN.
  auto mode = db.scalar(QStringLiteral("PRAGMA %1.journal_mode=WAL").arg(quoted(schemaName)));
  if (!mode) return std::unexpected(mode.error());

  // IMMEDIATE takes the write lock before the version is read, so two processes opening the same
  // store cannot both decide to migrate it.
  if (auto begun = db.exec(QStringLiteral("BEGIN IMMEDIATE")); !begun) return begun;
  auto body = [&]() -> Expected<void> {
    auto version = db.scalar(QStringLiteral("PRAGMA %1.user_version").arg(quoted(schemaName)));
    if (!version) return std::unexpected(version.error());
    const int stored = version->toInt();
    if (stored > layout.schema.version) {
      return makeError(kDomain, kStoreFromNewerVersion,
                       QStringLiteral("The store %1 was written by a newer version of Olvu.")
                           .arg(configuration.path));
    }
    // Version 0 is what SQLite reports for a new file: there is nothing to migrate, and the tables
    // are created below in their current form.
    if (stored > 0) {
      for (const auto& step : layout.schema.migrations) {
        // With a stored version of 2 and a schema version of 4, the steps from 2 and 3 run and
        // those from 1 and 4 do not. They run in the order listed, without sorting.
        if (step.fromVersion < stored || step.fromVersion >= layout.schema.version) continue;
        if (auto migrated = step.migrate(db, schemaName, configuration.name); !migrated) {
          return std::unexpected(
              Error{kDomain, kMigrationStepFailed,
                    QStringLiteral("The store %1 could not be upgraded.").arg(configuration.path)}
                  .withUnderlying(migrated.error()));
        }
      }
    }
    for (const EntityDescription* entity : configuration.entities) {
      if (auto ensured = ensureTable(db, schemaName, *entity); !ensured) return ensured;
    }
    for (const auto& index : configuration.indexes) {
      const auto it = layout.placements.constFind(QString::fromLatin1(index.entity));
      // An index whose entity lives in another file, or in none, is passed over without an error.
      if (it == layout.placements.constEnd() || it->schemaName != schemaName) continue;
      if (auto made = ensureIndex(db, schemaName, *it->entity, index); !made) return made;
    }
    // An up-to-date store is left untouched: opening it must not change its file.
    if (stored == layout.schema.version) return {};
    // Written in the same transaction as the changes: after a rollback the old number remains, and
    // the next opening runs the steps again.
    return db.exec(QStringLiteral("PRAGMA %1.user_version = %2")
                       .arg(quoted(schemaName))
                       .arg(layout.schema.version));
  };
  // The lambda may return early from any step; the transaction is ended only here, in one place.
  auto result = body();
  if (!result) {
    (void)db.exec(QStringLiteral("ROLLBACK"));
    return result;
  }
  // A COMMIT that fails, for instance because the database is busy, can leave the transaction
  // open.
  if (auto committed = db.exec(QStringLiteral("COMMIT")); !committed) {
    (void)db.exec(QStringLiteral("ROLLBACK"));
    return committed;
  }
  return {};
}

} // namespace

// Null for an entity that no configuration holds. The pointer leads into the layout's own map, so
// it is good only while the layout lives.
const StoreLayout::Placement* StoreLayout::placement(const EntityDescription& entity) const {
  auto it = placements.constFind(QString::fromLatin1(entity.name));
  return it == placements.constEnd() ? nullptr : &it.value();
}

// Attaching follows the order of the configurations, which must match the order used when the
// placements were made, or table names would point into the wrong file.
Expected<Database> StoreLayout::connect() const {
  if (configurations.empty()) return makeError(kDomain, 4, QStringLiteral("No configuration"));
  auto db = Database::open(configurations.front().path);
  if (!db) return std::unexpected(db.error());
  for (size_t i = 1; i < configurations.size(); ++i) {
    if (auto attached = db->attach(configurations[i].path, schemaNameFor(i)); !attached) {
      return std::unexpected(attached.error());
    }
  }
  for (size_t i = 0; i < configurations.size(); ++i) {
    // NORMAL is durable enough in WAL mode: a power cut can lose the last commits, never
    // corrupt the store.
    (void)db->exec(QStringLiteral("PRAGMA %1.synchronous=NORMAL").arg(quoted(schemaNameFor(i))));
  }
  return db;
}

ModelContainer::ModelContainer(std::shared_ptr<const StoreLayout> layout)
    : layout_(std::move(layout)), checkpointer_(std::make_shared<WalCheckpointer>(layout_)) {}

void ModelContainer::waitForCheckpoints() {
  checkpointer_->waitForIdle();
}

ModelContainer::~ModelContainer() {
  // The writes already submitted finish first; the executor's context goes on its own thread.
  if (submittedWrites_) storeExecutor().runAndWait([this] { storeContext_.reset(); });
}

void ModelContainer::releaseCachedPages() {
  checkpointer_->releaseCachedPages();
  // The destructor waits for the executor's jobs once writes were submitted: the context
  // is still there when this one runs.
  if (submittedWrites_)
    storeExecutor().post([this] {
      // The context is made at its first use, so there may be none yet.
      if (storeContext_) storeContext_->releaseCachedPages();
    });
}

SerialExecutor& ModelContainer::storeExecutor() {
  return checkpointer_->executor();
}

Expected<ModelContext*> ModelContainer::storeContext() {
  return contextIn(storeContext_);
}

Expected<std::shared_ptr<ModelContainer>>
ModelContainer::open(Schema schema, std::vector<ModelConfiguration> configs) {
  // Lets a ChangeSet travel through queued signal connections between threads.
  qRegisterMetaType<ChangeSet>();
  auto layout = std::make_shared<StoreLayout>();
  layout->schema = std::move(schema);
  layout->configurations = std::move(configs);
  for (size_t c = 0; c < layout->configurations.size(); ++c) {
    for (const EntityDescription* entity : layout->configurations[c].entities) {
      const auto& all = layout->schema.entities;
      // Entities are compared by address: a configuration must point to the same description
      // object as the schema, not to an equal copy.
      const auto found = std::find(all.begin(), all.end(), entity);
      if (found == all.end()) {
        return makeError(kDomain, 5,
                         QStringLiteral("Entity %1 is not in the schema")
                             .arg(QString::fromLatin1(entity->name)));
      }
      StoreLayout::Placement placement;
      placement.entity = entity;
      // Numbers start at 1 and follow the position in the schema, so inserting an entity ahead of
      // others shifts theirs.
      placement.entityNumber = static_cast<int>(found - all.begin()) + 1;
      placement.schemaName = schemaNameFor(c);
      placement.table =
          quoted(placement.schemaName) + QLatin1Char('.') + quoted(tableName(*entity));
      layout->placements.insert(QString::fromLatin1(entity->name), placement);
    }
  }

  // This connection serves only the preparation; contexts open their own later.
  auto db = layout->connect();
  if (!db) return std::unexpected(db.error());
  for (size_t c = 0; c < layout->configurations.size(); ++c) {
    // Each file has its own transaction: if the second one fails, the first stays upgraded
    // although opening reports an error.
    if (auto prepared = prepareStore(*db, *layout, c); !prepared) {
      return std::unexpected(prepared.error());
    }
  }
  return std::shared_ptr<ModelContainer>(new ModelContainer(std::move(layout)));
}

Expected<ModelContext*> ModelContainer::mainContext() {
  return contextIn(mainContext_);
}

// A failure leaves the slot empty, so the next call tries again. The slot is checked and filled
// without a lock, so calls for the same slot must not overlap.
Expected<ModelContext*> ModelContainer::contextIn(std::unique_ptr<ModelContext>& slot) {
  if (!slot) {
    auto context = makeContext();
    if (!context) return std::unexpected(context.error());
    slot = std::move(*context);
  }
  return slot.get();
}

Expected<std::unique_ptr<ModelContext>> ModelContainer::makeContext() {
  auto db = layout_->connect();
  if (!db) return std::unexpected(db.error());
  // The hook holds its own reference to the checkpointer, so a commit can still report its frames
  // whatever becomes of the container.
  db->setWalCommitHook([checkpointer = checkpointer_](const QString& schemaName, int frames) {
    checkpointer->noteCommit(schemaName, frames);
  });
  auto context = std::unique_ptr<ModelContext>(new ModelContext(layout_, std::move(*db)));
  // A direct connection passes the signal on at once, on the thread that saved, rather than
  // queueing it for the container's thread.
  connect(context.get(), &ModelContext::didSave, this, &ModelContainer::didSave,
          Qt::DirectConnection);
  return context;
}

} // namespace olvu::persistence
