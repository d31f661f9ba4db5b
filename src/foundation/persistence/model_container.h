#pragma once

#include "foundation/error.h"
#include "foundation/persistence/fetch_request.h"
#include "foundation/persistence/model_configuration.h"
#include "foundation/serial_executor.h"

#include <QHash>
#include <QObject>

#include <memory>

namespace olvu::persistence {

class Database;
class ModelContext;
class WalCheckpointer;

// Errors of opening a container that are not SQLite's own (their domain).
inline constexpr const char* kContainerErrorDomain = "OlvuPersistence";
enum ContainerErrorCode : int {
  kStoreFromNewerVersion = 3, // the store's version is above the schema's
  kMigrationStepFailed = 8,   // a migration step failed; the underlying error says how
};

// Where each entity of a container lives: its entity number, the schema name of its store
// on a context's connection and the qualified table name.
struct StoreLayout {
  struct Placement {
    const EntityDescription* entity = nullptr;
    int entityNumber = 0;
    QString schemaName;
    QString table; // schema-qualified and quoted
  };
  Schema schema;
  std::vector<ModelConfiguration> configurations;
  QHash<QString, Placement> placements; // by entity name

  const Placement* placement(const EntityDescription& entity) const;
  // Opens a connection with every configuration's file (the first as "main", the others
  // attached), ready for a context.
  Expected<Database> connect() const;
};

// The stand-in for a model container: one SQLite file per configuration, in WAL mode, with
// the tables of its entities created or migrated when it opens. Contexts made from it each
// own a connection and belong to the thread that uses them.
class ModelContainer : public QObject {
  Q_OBJECT
public:
  static Expected<std::shared_ptr<ModelContainer>> open(Schema schema,
                                                        std::vector<ModelConfiguration> configs);
  ~ModelContainer() override;

  // The context of the thread that opened the container (the GUI thread in the app).
  Expected<ModelContext*> mainContext();
  // A new context for the calling thread; the caller owns it.
  Expected<std::unique_ptr<ModelContext>> makeContext();

  // Blocks until the write-ahead-log checkpoints that commits asked for so far are done
  // (they run on the container's store executor; tests and benchmarks wait for them), and
  // so are the store-executor writes submitted before.
  void waitForCheckpoints();

  // Runs `work(context)` on the store executor with the executor's own context (made there
  // on first use; an error when it cannot be made), after every store job posted before it,
  // then `apply(result)` on the receiver's thread unless the receiver is gone. For writes
  // too large to make the calling thread wait: readers of other connections never block
  // the writer, and the executor's writes and checkpoints take turns.
  template <typename Work, typename Apply>
  void submitWrite(Work work, QObject* receiver, Apply apply) {
    submittedWrites_ = true;
    storeExecutor().submit(
        [this, work = std::move(work)]() mutable { return work(storeContext()); }, receiver,
        std::move(apply));
  }

  // The store executor's connections (its writes' and the checkpoints') let their cached
  // pages go, on that executor, after the jobs posted before; connections not made yet are
  // not made for it. Other contexts are released by their owners, on their own threads.
  void releaseCachedPages();

  const std::vector<ModelConfiguration>& configurations() const { return layout_->configurations; }
  const Schema& schema() const { return layout_->schema; }

Q_SIGNALS:
  // Emitted (on the saving thread) after any context of this container saved changes.
  void didSave(const olvu::persistence::ChangeSet& changes);

private:
  explicit ModelContainer(std::shared_ptr<const StoreLayout> layout);
  SerialExecutor& storeExecutor();
  Expected<ModelContext*> storeContext(); // on the store executor
  // The context kept in `slot`, made for the calling thread when there is none yet.
  Expected<ModelContext*> contextIn(std::unique_ptr<ModelContext>& slot);
  std::shared_ptr<const StoreLayout> layout_;
  std::shared_ptr<WalCheckpointer> checkpointer_;
  std::unique_ptr<ModelContext> mainContext_;
  std::unique_ptr<ModelContext> storeContext_; // belongs to the store executor's thread
  bool submittedWrites_ = false;
};

} // namespace olvu::persistence
