#include "foundation/qt_pool_thread.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace olvu {

void runOnQtPoolThread(const std::function<void()>& work) {
  QThreadPool* pool = QThreadPool::globalInstance();
  if (!pool || pool->contains(QThread::currentThread())) {
    work();
    return;
  }
  // A reserved thread starts at once, whatever else the pool has queued or running.
  QSemaphore done;
  pool->reserveThread();
  pool->startOnReservedThread([&] {
    work();
    done.release();
  });
  done.acquire();
}

} // namespace olvu
