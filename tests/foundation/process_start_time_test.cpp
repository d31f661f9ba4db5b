/*
 * Checks how a process's age is worked out from its stat line, the time since boot and the tick
 * rate, and that unusable input gives no value.
 */
#include "foundation/process_start_time.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using std::chrono::milliseconds;

// Fields 3 to 23 of a stat line whose start time (field 22) is 12345 ticks.
constexpr char kFields[] = "S 1 1234 1234 0 -1 4194304 100 0 0 0 5 3 0 0 20 0 4 0 12345 1000000";

TEST(ProcessStartTimeTest, AgeFromTheStatLine) {
  struct Case {
    const char* name;
    QByteArray stat;
    double secondsSinceBoot;
    long ticksPerSecond;
    std::optional<milliseconds> age;
  };
  const QByteArray fields(kFields);
  const auto stat = [](const char* head, const QByteArray& rest) {
    return QByteArray(head).append(rest);
  };
  // Age is time since boot minus start time: 12345 ticks at 100 per second are 123.45 s, and 125.0
  // - 123.45 gives 1550 ms; at 1000 per second the start is 12.345 s and the age 112655 ms. A name
  // may hold spaces and parentheses, so the fields count from the last closing one. At 123.449 s
  // the difference is -1 ms and comes out as 0.
  const Case cases[] = {
      {"plain name", stat("1234 (olvu) ", fields), 125.0, 100, milliseconds(1550)},
      {"other tick rate", stat("1234 (olvu) ", fields), 125.0, 1000, milliseconds(112655)},
      {"name with spaces and parentheses", stat("1234 (a) b (c)) ", fields), 125.0, 100,
       milliseconds(1550)},
      {"read within the starting tick", stat("1234 (olvu) ", fields), 123.449, 100,
       milliseconds(0)},
      {"line cut before the start time", "1234 (olvu) S 1 1234 1234 0 -1", 125.0, 100, {}},
      {"no name", stat("1234 olvu ", fields), 125.0, 100, {}},
      {"start time not a number",
       stat("1234 (olvu) ", QByteArray(fields).replace("12345", "x")),
       125.0,
       100,
       {}},
      {"no tick rate", stat("1234 (olvu) ", fields), 125.0, 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProcessStartTime::elapsedSinceStart(c.stat, c.secondsSinceBoot, c.ticksPerSecond),
              c.age)
        << c.name;
  }
  // This process's own line reads.
  EXPECT_TRUE(ProcessStartTime::elapsedSinceStart().has_value());
}

} // namespace
} // namespace olvu
