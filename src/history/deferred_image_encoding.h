#pragma once

#include <QList>
#include <QObject>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class Preferences;
class StoreWriteGate;

namespace persistence {
class ModelContainer;
} // namespace persistence

// The encoding of large copied pictures after they were stored as copied: a 2400x2000 PNG
// takes seconds to encode on a busy machine, and the copy is in the history (and survives a
// quit) within a moment instead. One picture at a time is read on a worker through a
// connection of its own, encoded there as the capture would have, and written back on the
// store executor, only while the row still holds the bytes that were encoded (same content
// hash and byte count). The content hash stays the hash of the bytes as copied, so copying the
// same picture again finds the item. The ids still to encode are kept in the user defaults
// ("olvu.deferredImageEncodingItemIDs") until their work is done: a quit before that leaves
// them to the next start (`resumePending`); an item gone by then is skipped. GUI thread.
class DeferredImageEncoding final : public QObject {
  Q_OBJECT
public:
  static constexpr char kPendingKey[] = "olvu.deferredImageEncodingItemIDs";

  struct Hooks {
    // Image compression on (HEIC) or off (PNG), read when a picture's encoding starts.
    std::function<bool()> compress;
    std::weak_ptr<persistence::ModelContainer> container;
    // Held while an exclusive job keeps the store: the write waits until it opens.
    StoreWriteGate* writeGate = nullptr;
    // The row was rewritten on the store executor's connection.
    std::function<void(qint64 objectID)> rowSavedOnStoreExecutor;
    // The item's bytes changed (its cards show its new size).
    std::function<void(const QUuid& itemID)> encoded;
  };

  DeferredImageEncoding(Preferences& defaults, Hooks hooks, QObject* parent = nullptr);
  ~DeferredImageEncoding() override;

  // Encodes the item's picture after the ones before it; the id is kept until that is done.
  void encodeLater(const QUuid& itemID);
  // Queues what a run before this one left undone.
  void resumePending();
  // Nothing queued or under way.
  bool isIdle() const { return !running_ && queue_.isEmpty(); }

Q_SIGNALS:
  void idle();

private:
  struct Result;
  void startNext();
  void apply(const Result& result);
  void write(const Result& result);
  void finish(const QUuid& itemID);
  void storePending();

  Preferences& defaults_;
  Hooks hooks_;
  QList<QUuid> pending_; // kept in the user defaults
  QList<QUuid> queue_;   // of `pending_`, not started yet
  std::optional<QUuid> running_;
  std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace olvu
