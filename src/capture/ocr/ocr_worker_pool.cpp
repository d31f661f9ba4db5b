#include "capture/ocr/ocr_worker_pool.h"

#include <QThread>

#include <algorithm>

namespace olvu {

WorkerPool& ocrWorkerPool() {
  // Never destroyed: quitting does not wait for a recognition to finish.
  static WorkerPool* pool = [] {
    // Recognitions take the one engine set in turn; a second worker makes the next variant
    // ready meanwhile, and more would only hold more variants waiting (a 3x variant of a
    // photo is 69 MB).
    return new WorkerPool({.name = QStringLiteral("ocr-workers"),
                           .maxThreads = std::clamp(QThread::idealThreadCount() / 2, 1, 2),
                           .idleExpiry = std::chrono::minutes(5)});
  }();
  return *pool;
}

WorkerPool& interactiveOCRWorkerPool() {
  // One thread: the lane's recognitions are one user's, one after another.
  static WorkerPool* pool = new WorkerPool({.name = QStringLiteral("ocr-interactive"),
                                            .maxThreads = 1,
                                            .idleExpiry = std::chrono::minutes(1)});
  return *pool;
}

} // namespace olvu
