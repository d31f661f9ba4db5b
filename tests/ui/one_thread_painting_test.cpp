#include "ui/one_thread_painting.h"

#include "support/thread_waits.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>

namespace olvu {
namespace {

// Shapes tall enough for the raster engine to share their fills out over its pool, and text.
void picture(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  QRadialGradient glow(QPointF(90, 90), 85);
  glow.setColorAt(0, QColor(255, 200, 80, 200));
  glow.setColorAt(1, QColor(255, 200, 80, 0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(glow);
  painter.drawEllipse(QPointF(90, 90), 85, 85);
  painter.setBrush(QColor(10, 10, 12, 230));
  painter.drawRoundedRect(QRectF(30.5, 25.2, 120, 130), 30, 30);
  painter.setPen(QPen(QColor(255, 255, 255, 180), 3.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(90, 90), 70, 60);
  QFont font = painter.font();
  font.setPixelSize(40);
  painter.setFont(font);
  painter.drawText(QRectF(0, 0, 180, 180), Qt::AlignCenter, QStringLiteral("+1"));
}

QImage blank() {
  QImage image(180, 180, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// The same pixels as a painter on the calling thread, from the GUI thread and from a thread of
// the pool itself (painted there directly), and the calling thread waits once per picture,
// not once per fill.
TEST(OneThreadPaintingTest, PaintsTheSamePixelsWithOneWaitAPicture) {
  QImage direct = blank();
  {
    QPainter painter(&direct);
    picture(painter);
  }
  QImage image = blank();
  paintOnOneThread(image, picture);
  EXPECT_EQ(image, direct);

  QImage fromPool = blank();
  bool onPool = false;
  QThreadPool::globalInstance()->start([&] {
    paintOnOneThread(fromPool, [&](QPainter& painter) {
      onPool = QThreadPool::globalInstance()->contains(QThread::currentThread());
      picture(painter);
    });
  });
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_TRUE(onPool);
  EXPECT_EQ(fromPool, direct);

  constexpr int kPictures = 30;
  const long before = test::threadWaits();
  for (int n = 0; n < kPictures; ++n) {
    image.fill(Qt::transparent);
    paintOnOneThread(image, picture);
  }
  EXPECT_LE(test::threadWaits() - before, kPictures + 5);
}

} // namespace
} // namespace olvu
