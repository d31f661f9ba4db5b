#include "capture/ocr/ocr_worker_pool.h"

#include <QThread>

#include <algorithm>

namespace olvu {

QThreadPool& ocrWorkerPool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    // Each worker keeps its own recogniser engines (three, about 55 MB each with the
    // Chinese model) and recognises one variant at a time (a 3x variant of a photo takes
    // Tesseract about 300 MB), so the pool stays small. Two workers read a photo's eight
    // variants as fast as four did: the largest variant is the longest path, and more
    // workers only contend for memory bandwidth. Idle workers (and their engines) go away
    // after a few minutes.
    p->setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 2));
    p->setExpiryTimeout(5 * 60 * 1000);
    p->setObjectName(QStringLiteral("ocr-workers"));
    return p;
  }();
  return *pool;
}

} // namespace olvu
