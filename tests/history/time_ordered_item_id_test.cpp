#include "history/time_ordered_item_id.h"

#include "foundation/uuid_text.h"

#include <QSet>

#include <gtest/gtest.h>

namespace olvu {
namespace {

QDateTime at(qint64 milliseconds) {
  return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

// The leading twelve hexadecimal digits of the stored form are the time in milliseconds, and
// the version and variant digits are those of a time-ordered UUID.
TEST(TimeOrderedItemIdTest, TheStoredFormLeadsWithTheCaptureTime) {
  const qint64 cases[] = {0, 1, 1'797'379'200'123, 0xFFFF'FFFF'FFFF};
  for (const qint64 milliseconds : cases) {
    const QString text = uuidText(timeOrderedItemId(at(milliseconds)));
    const qint64 leading = QString(text.left(8) + text.mid(9, 4)).toLongLong(nullptr, 16);
    EXPECT_EQ(leading, milliseconds) << text.toStdString();
    EXPECT_EQ(text[14], QLatin1Char('7')) << text.toStdString();
    EXPECT_TRUE(QStringLiteral("89AB").contains(text[19])) << text.toStdString();
  }
}

// Ids sort as their capture times do in the store's text form (what its id index orders by),
// across the digit boundaries of the time, and two ids of the same millisecond still differ.
TEST(TimeOrderedItemIdTest, LaterCapturesSortAfterEarlierOnes) {
  const qint64 times[] = {9, 10, 255, 256, 4095, 4096, 1'797'379'199'999, 1'797'379'200'000};
  QString previous;
  for (const qint64 t : times) {
    const QString text = uuidText(timeOrderedItemId(at(t)));
    EXPECT_LT(previous, text) << t;
    previous = text;
  }
  QSet<QUuid> sameMillisecond;
  for (int i = 0; i < 1000; ++i)
    sameMillisecond.insert(timeOrderedItemId(at(1'797'379'200'000)));
  EXPECT_EQ(sameMillisecond.size(), 1000);
}

} // namespace
} // namespace olvu
