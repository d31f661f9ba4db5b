#include "foundation/persistence/wal_checkpointer.h"

#include "foundation/persistence/model_container.h"
#include "foundation/persistence/sqlite_database.h"
#include "foundation/serial_executor.h"

#include <QDebug>

namespace olvu::persistence {

WalCheckpointer::WalCheckpointer(std::shared_ptr<const StoreLayout> layout)
    : layout_(std::move(layout)) {}

WalCheckpointer::~WalCheckpointer() {
  // Finishes the checkpoints already asked for, then closes the connection they used.
  executor_.reset();
  db_.reset();
}

void WalCheckpointer::noteCommit(const QString& schemaName, int frames) {
  if (frames < kCheckpointFrames) return;
  std::lock_guard lock(mutex_);
  if (queued_.contains(schemaName)) return;
  queued_.insert(schemaName);
  executorLocked().post([this, schemaName] { checkpoint(schemaName); });
}

SerialExecutor& WalCheckpointer::executor() {
  std::lock_guard lock(mutex_);
  return executorLocked();
}

SerialExecutor& WalCheckpointer::executorLocked() {
  if (!executor_)
    executor_ = std::make_unique<SerialExecutor>(QStringLiteral("com.brinmoor.olvu.store"));
  return *executor_;
}

void WalCheckpointer::releaseCachedPages() {
  std::lock_guard lock(mutex_);
  if (executor_)
    executor_->post([this] {
      if (db_) db_->releaseCachedPages();
    });
}

void WalCheckpointer::waitForIdle() {
  SerialExecutor* executor = nullptr;
  {
    std::lock_guard lock(mutex_);
    executor = executor_.get();
  }
  if (executor) executor->waitForIdle();
}

void WalCheckpointer::checkpoint(const QString& schemaName) {
  {
    // Commits from now on are not in this checkpoint's view of the log: let them ask again.
    std::lock_guard lock(mutex_);
    queued_.remove(schemaName);
  }
  if (!db_) {
    auto db = layout_->connect();
    if (!db) {
      qWarning() << "Store checkpoint: cannot connect:" << db.error().description;
      return;
    }
    db_ = std::make_unique<Database>(std::move(*db));
  }
  // PASSIVE copies the frames without holding anyone up; TRUNCATE then only has to wait
  // for the writer lock briefly and empties the log file, so the disk holds the capture once.
  const QString pragma = QStringLiteral("PRAGMA %1.wal_checkpoint(%2)").arg(quoted(schemaName));
  for (const char* mode : {"PASSIVE", "TRUNCATE"}) {
    if (auto done = db_->exec(pragma.arg(QLatin1String(mode))); !done) {
      qWarning() << "Store checkpoint" << mode << "failed:" << done.error().description;
      return;
    }
  }
}

} // namespace olvu::persistence
