/*
 * Checks the conversion between dates and seconds counted from 1 January 2001 UTC, in both
 * directions, and that JSON values other than numbers give no date.
 */
#include "foundation/json_date.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(JsonDateTest, SecondsSinceReferenceDate) {
  struct Case {
    QDateTime date;
    double seconds;
  };
  // Earlier dates are negative and fractions carry milliseconds. 1 January 2024 lies 8400 days
  // after the reference, and 8400 * 86400 = 725760000.
  const Case cases[] = {
      {QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC), 0.0},
      {QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC), 1.5},
      {QDateTime(QDate(2000, 12, 31), QTime(23, 59), Qt::UTC), -60.0},
      {QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC), 725760000.0},
      {JsonDate::distantPast(), -63114076800.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonDate::toSeconds(c.date), c.seconds) << c.date.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(JsonDate::fromSeconds(c.seconds), c.date) << c.seconds;
  }
  EXPECT_EQ(JsonDate::distantPast().toString(Qt::ISODate), "0001-01-01T00:00:00Z");
}

TEST(JsonDateTest, NonNumbersAreNoDate) {
  // Text isn't parsed, even when it reads as a number.
  EXPECT_EQ(JsonDate::fromJson(QJsonValue("0")), std::nullopt);
  EXPECT_EQ(JsonDate::fromJson(QJsonValue()), std::nullopt);
  EXPECT_EQ(JsonDate::fromJson(QJsonValue(12.0)),
            QDateTime(QDate(2001, 1, 1), QTime(0, 0, 12), Qt::UTC));
}

} // namespace
} // namespace olvu
