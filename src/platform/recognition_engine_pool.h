#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace olvu {

class Clock;
class IdleRelease;

// The started engines of a text recogniser, one set for the whole process: one engine for
// each setting (model list, dictionaries), shared by every thread that recognises, the set
// used by one recognition at a time, its engines started when first needed and all let go
// together once none has been used for `idleDelay`. An engine with the Chinese models takes
// about 54 MB and most of a second to start, and a recognition of a large variant hundreds
// more: kept per thread instead, every worker of every lane held a set of its own for as
// long as it lived, and recognitions side by side added up, hundreds of megabytes after one
// copied picture.
class RecognitionEnginePool final {
public:
  // An engine as its recogniser made it; its deleter stops it.
  using Engine = std::shared_ptr<void>;

  // The use of the set for one recognition: while a lease lives, other recognitions wait.
  class Lease {
  public:
    Lease(Lease&& other) noexcept;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    // Null when the engine could not start.
    void* engine() const { return engine_.get(); }

  private:
    friend class RecognitionEnginePool;
    Lease(RecognitionEnginePool* pool, Engine engine);
    RecognitionEnginePool* pool_;
    Engine engine_;
  };

  // Engines an idle time lets go are stopped on a worker of the shared pool, which then gives
  // the freed heap back to the system. The idle release's timer runs on the application's thread
  // (or, without an application, on the constructing thread), which needs an event loop for the
  // system clock.
  RecognitionEnginePool(Clock& clock, std::chrono::milliseconds idleDelay);
  ~RecognitionEnginePool();
  RecognitionEnginePool(const RecognitionEnginePool&) = delete;
  RecognitionEnginePool& operator=(const RecognitionEnginePool&) = delete;

  // The engine for `key`, once no other recognition holds the set: the kept one, else one
  // that `start` makes now (a null one is not kept, so the next lease tries again). Any
  // thread; a thread holds at most one lease at a time.
  Lease acquire(const QString& key, const std::function<Engine()>& start);

  // Engines kept now.
  qsizetype engineCount() const;

private:
  void giveBack();
  void tellInUse(bool inUse);
  void releaseIfIdle();

  mutable std::mutex mutex_;
  std::condition_variable givenBack_;
  QHash<QString, Engine> engines_;
  bool inUse_ = false;
  std::unique_ptr<IdleRelease> idle_;
};

} // namespace olvu
