#include "platform/recognition_engine_pool.h"

#include "foundation/clock.h"
#include "foundation/heap_return.h"
#include "foundation/idle_release.h"
#include "foundation/worker_pool.h"

#include <QCoreApplication>
#include <QList>
#include <QThread>

namespace olvu {

RecognitionEnginePool::Lease::Lease(RecognitionEnginePool* pool, Engine engine)
    : pool_(pool), engine_(std::move(engine)) {}

RecognitionEnginePool::Lease::Lease(Lease&& other) noexcept
    : pool_(std::exchange(other.pool_, nullptr)), engine_(std::move(other.engine_)) {}

RecognitionEnginePool::Lease::~Lease() {
  // The engine goes back before the pool may count the lease as ended.
  engine_.reset();
  if (pool_ != nullptr) pool_->giveBack();
}

RecognitionEnginePool::RecognitionEnginePool(Clock& clock, std::chrono::milliseconds idleDelay)
    : idle_(std::make_unique<IdleRelease>(clock, idleDelay, [this] { releaseIfIdle(); })) {
  // Recognitions run on worker threads without an event loop; the timer lives where one runs.
  if (QCoreApplication* app = QCoreApplication::instance();
      app != nullptr && app->thread() != QThread::currentThread())
    idle_->moveToThread(app->thread());
}

RecognitionEnginePool::~RecognitionEnginePool() = default;

RecognitionEnginePool::Lease RecognitionEnginePool::acquire(const QString& key,
                                                            const std::function<Engine()>& start) {
  std::unique_lock lock(mutex_);
  givenBack_.wait(lock, [&] { return !inUse_; });
  inUse_ = true;
  tellInUse(true);
  Engine engine = engines_.value(key);
  if (engine) return Lease(this, std::move(engine));
  // Starting takes most of a second: the set is in use meanwhile, so no idle release comes
  // between.
  lock.unlock();
  engine = start();
  lock.lock();
  if (engine) engines_.insert(key, engine);
  return Lease(this, std::move(engine));
}

void RecognitionEnginePool::giveBack() {
  {
    const std::lock_guard lock(mutex_);
    inUse_ = false;
    tellInUse(false);
  }
  givenBack_.notify_one();
}

qsizetype RecognitionEnginePool::engineCount() const {
  const std::lock_guard lock(mutex_);
  return engines_.size();
}

// Called under the lock, so the idle release hears of the uses in the order they happened
// (told out of order, it could take "idle" as the last word while a recognition runs).
void RecognitionEnginePool::tellInUse(bool inUse) {
  IdleRelease* idle = idle_.get();
  QMetaObject::invokeMethod(idle, [idle, inUse] { idle->setInUse(inUse); });
}

void RecognitionEnginePool::releaseIfIdle() {
  QList<Engine> engines;
  {
    const std::lock_guard lock(mutex_);
    // A lease that began after the release was due: its end starts the next idle time.
    if (inUse_) return;
    engines = engines_.values();
    engines_.clear();
  }
  if (engines.isEmpty()) return;
  // Stopping an engine frees tens of thousands of blocks, and the trim walks every arena.
  workerPool().start(
      [engines = std::move(engines)]() mutable {
        engines.clear();
        HeapReturn::trimNow();
      },
      WorkPriority::Background);
}

} // namespace olvu
