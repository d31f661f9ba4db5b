#include "ui/one_thread_painting.h"

#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace olvu {

void paintOnOneThread(QImage& image, const std::function<void(QPainter&)>& paint) {
  auto run = [&] {
    QPainter painter(&image);
    paint(painter);
  };
  QThreadPool* pool = QThreadPool::globalInstance();
  if (!pool || pool->contains(QThread::currentThread())) {
    run();
    return;
  }
  // A reserved thread starts at once, whatever else the pool has queued or running.
  QSemaphore done;
  pool->reserveThread();
  pool->startOnReservedThread([&] {
    run();
    done.release();
  });
  done.acquire();
}

} // namespace olvu
