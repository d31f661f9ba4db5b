#pragma once

#include "foundation/error.h"
#include "foundation/persistence/fetch_request.h"
#include "foundation/persistence/persistent_model.h"
#include "foundation/persistence/sqlite_database.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class QThread;

namespace olvu::persistence {

struct StoreLayout;

// A unit of work on a container, used by one thread. The first change opens a write
// transaction and every change is written through at once, so this context's fetches see
// its pending inserts, updates and deletions while other contexts see only saved data.
// `save()` commits and emits `didSave` with what changed; `rollback()` discards everything
// since the last save. Inserting, updating and deleting never fail on the spot: the first
// write error is kept and reported by the next `save()`, which then rolls back.
class ModelContext : public QObject {
  Q_OBJECT
public:
  ~ModelContext() override;

  // --- Typed access (models that meet PersistentModel) -----------------------------------
  template <PersistentModel T> Expected<std::vector<Stored<T>>> fetch(const FetchDescriptor<T>& d) {
    auto records = fetch(static_cast<const FetchRequest&>(d));
    if (!records) return std::unexpected(records.error());
    std::vector<Stored<T>> objects;
    objects.reserve(records->size());
    for (Record& record : *records)
      objects.push_back(Stored<T>::fromRecord(std::move(record)));
    return objects;
  }
  template <PersistentModel T> Expected<qint64> fetchCount(const FetchDescriptor<T>& d) {
    return fetchCount(static_cast<const FetchRequest&>(d));
  }
  template <PersistentModel T> Stored<T> insert(T object) {
    Stored<T> stored(std::move(object));
    std::vector<QVariant> values = stored.values();
    stored.objectID = insert(PersistenceTraits<T>::entity(), values);
    if (stored.objectID != 0) stored.stored = std::move(values);
    return stored;
  }
  // Writes the attributes that changed since the object was fetched, inserted or last
  // updated; nothing at all when none did. The object then remembers the written values.
  template <PersistentModel T> void update(Stored<T>& object) {
    const Record record = object.toRecord();
    if (update(PersistenceTraits<T>::entity(), record)) object.noteWritten(record);
  }
  template <PersistentModel T> void update(const Stored<T>& object) {
    update(PersistenceTraits<T>::entity(), object.toRecord());
  }
  template <PersistentModel T> void remove(const Stored<T>& object) {
    remove(PersistenceTraits<T>::entity(), object.objectID, object.uuid());
  }
  // Reads the payload attributes a list fetch left out.
  template <PersistentModel T> Expected<void> loadPayload(Stored<T>& object) {
    const EntityDescription& entity = PersistenceTraits<T>::entity();
    for (int attribute : std::vector<int>(object.unloaded)) {
      auto value = loadAttribute(entity, object.objectID, attribute);
      if (!value) return std::unexpected(value.error());
      object.setLoaded(attribute, *value);
    }
    return {};
  }

  // --- Record access ---------------------------------------------------------------------
  Expected<std::vector<Record>> fetch(const FetchRequest& request);
  Expected<qint64> fetchCount(const FetchRequest& request);
  // Returns the new row key (0 when the write failed; the error comes with `save()`).
  qint64 insert(const EntityDescription& entity, const std::vector<QVariant>& values);
  // Writes every attribute of the record not listed in `unloaded`; a record that leaves
  // every attribute out writes nothing. False when the write failed (the error comes with
  // `save()`).
  bool update(const EntityDescription& entity, const Record& record);
  void remove(const EntityDescription& entity, qint64 objectID, const QUuid& id = {});
  Expected<QVariant> loadAttribute(const EntityDescription& entity, qint64 objectID, int attribute);
  // Runs one read-only query of the app's own fixed text (values only as binds) on this
  // context's connection, so it sees the pending changes; for aggregates the fetch
  // descriptors cannot express. Rows hold the columns as stored SQL values.
  Expected<std::vector<QVariantList>> queryRows(const QString& sql, const QVariantList& binds = {});

  // Opens the write transaction now rather than with the first change, so rows read before
  // the first change cannot be changed by another connection before the commit.
  Expected<void> beginTransaction();
  // Opens a read transaction on a context with no changes: every read until `endRead()`
  // sees the store as it stood at the first of them (other connections' commits stay out).
  Expected<void> beginRead();
  void endRead();
  // Lets the pages this context's connection cached go (a walk through the whole history
  // fills the cache, which then sits unused): for when the reads pause for a while.
  void releaseCachedPages();
  // Commits pending changes; on failure rolls back and returns the error.
  Expected<void> save();
  void rollback();
  bool hasChanges() const;

  // The connection, for tests that need to provoke store failures.
  Database& databaseForTesting() { return db_; }
  // Makes fetches fail: the hook sees each request (of any context) and returns the error
  // to fail it with, or nothing. Pass nullptr to remove it.
  using FetchFault = std::function<std::optional<Error>(const FetchRequest& request)>;
  static void setFetchFaultForTesting(FetchFault fault);

Q_SIGNALS:
  void didSave(const olvu::persistence::ChangeSet& changes);

private:
  friend class ModelContainer;
  ModelContext(std::shared_ptr<const StoreLayout> layout, Database db);

  enum class Change { Inserted, Updated, Deleted };
  struct PendingChange {
    Change change;
    ObjectID object;
  };

  Expected<Statement*> cached(const QString& sql);
  bool beginWriting();
  void fail(const Error& error);
  void note(Change change, const EntityDescription& entity, qint64 objectID, const QUuid& id);
  void clearPending();
  void checkThread() const;

  std::shared_ptr<const StoreLayout> layout_;
  Database db_;
  QThread* thread_ = nullptr;
  std::unordered_map<QString, Statement> statements_;
  std::optional<Error> pendingError_;
  QHash<QPair<QString, qint64>, PendingChange> pending_;
  bool writing_ = false;
};

} // namespace olvu::persistence
