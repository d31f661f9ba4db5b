#include "capture/ocr/ocr_worker_pool.h"

#include <QThread>

#include <algorithm>

namespace olvu {

WorkerPool& ocrWorkerPool() {
  // Never destroyed: quitting does not wait for a recognition to finish.
  static WorkerPool* pool = [] {
    // Each worker recognises one variant at a time (a 3x variant of a photo takes Tesseract
    // about 300 MB), so the pool stays small. Two workers read a photo's eight variants as
    // fast as four did: the largest variant is the longest path, and more workers only
    // contend for memory bandwidth.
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
