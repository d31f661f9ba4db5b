/*
 * Runs a paint callback with a painter that begins and ends on the pool thread.
 */
#include "ui/one_thread_painting.h"

#include "foundation/qt_pool_thread.h"

#include <QImage>
#include <QPainter>

namespace olvu {

void paintOnOneThread(QImage& image, const std::function<void(QPainter&)>& paint) {
  runOnQtPoolThread([&] {
    QPainter painter(&image);
    paint(painter);
  });
}

} // namespace olvu
