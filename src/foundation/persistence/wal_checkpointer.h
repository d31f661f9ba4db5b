#pragma once

#include <QSet>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace olvu {
class SerialExecutor;
}

namespace olvu::persistence {

class Database;
struct StoreLayout;

// Copies the write-ahead logs of a container's stores back into the stores on a serial
// executor of its own ("com.brinmoor.olvu.store"), never on the thread that committed.
// Every context's connection reports its commits here instead of checkpointing itself: a
// commit of a 100 MB capture would otherwise be copied a second time on the GUI thread, and
// the log would stay as large as the capture on disk. Once a log holds `kCheckpointFrames`
// frames (SQLite's own automatic threshold), the store gets a checkpoint that copies
// without blocking anyone first and then truncates the log.
class WalCheckpointer {
public:
  static constexpr int kCheckpointFrames = 1000;

  explicit WalCheckpointer(std::shared_ptr<const StoreLayout> layout);
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // Any thread: a commit left `frames` frames in the log of the store named `schemaName`
  // on the committing connection.
  void noteCommit(const QString& schemaName, int frames);
  // Blocks until the checkpoints asked for so far are done (tests, benchmarks).
  void waitForIdle();
  // The store executor (made on first use); the container also runs its large writes there,
  // so they and the checkpoints take turns instead of contending for the writer lock.
  SerialExecutor& executor();
  // Any thread: the checkpoint connection lets its cached pages go, on the executor; nothing
  // when no checkpoint ran yet.
  void releaseCachedPages();

private:
  void checkpoint(const QString& schemaName); // on the executor
  SerialExecutor& executorLocked();           // with mutex_ held

  std::shared_ptr<const StoreLayout> layout_;
  std::mutex mutex_;
  QSet<QString> queued_;
  std::unique_ptr<SerialExecutor> executor_; // made on first use
  std::unique_ptr<Database> db_;             // the executor's own connection
};

} // namespace olvu::persistence
