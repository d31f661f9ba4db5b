/*
 * Checks how far apart two input moments are, each holding a local time and a 32-bit server time
 * in milliseconds. Server times decide where they can, and the local times stand in otherwise.
 */
#include "platform/input_moment.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using std::chrono::milliseconds;

// A server time of 0 means unknown. After the wrap, 0xFFFFFFF0 is 16 ms before zero, so 16 + 20
// gives 36. Going from 50000 to 10 counts as backwards, so the local times give 1400 - 1000 = 400.
TEST(InputMomentTest, TheServersTimesDecideUnlessUnknownOrRunningBackwards) {
  const struct {
    const char* name;
    InputMoment earlier, later;
    milliseconds apart;
  } rows[] = {
      {"server times",
       {milliseconds(1000), 50'000},
       {milliseconds(1900), 50'120},
       milliseconds(120)},
      {"the clock wrapped",
       {milliseconds(1000), 0xFFFF'FFF0u},
       {milliseconds(1050), 20},
       milliseconds(36)},
      {"earlier unknown", {milliseconds(1000), 0}, {milliseconds(1300), 50'120}, milliseconds(300)},
      {"later unknown", {milliseconds(1000), 50'000}, {milliseconds(1300), 0}, milliseconds(300)},
      {"server restarted",
       {milliseconds(1000), 50'000},
       {milliseconds(1400), 10},
       milliseconds(400)},
      {"same moment", {milliseconds(1000), 50'000}, {milliseconds(1200), 50'000}, milliseconds(0)},
  };
  for (const auto& row : rows)
    EXPECT_EQ(inputMomentsApart(row.earlier, row.later), row.apart) << row.name;
}

// Swapping the two wrapped times flips the sign, from 36 to -36, instead of giving a huge positive
// number.
TEST(InputMomentTest, ServerTimesApartAreSignedOnTheWrappingClockAndNoneWhenUnknown) {
  EXPECT_EQ(serverTimesApart(50'000, 49'990), -10);
  EXPECT_EQ(serverTimesApart(0xFFFF'FFF0u, 20), 36);
  EXPECT_EQ(serverTimesApart(20, 0xFFFF'FFF0u), -36);
  EXPECT_EQ(serverTimesApart(0, 20), std::nullopt);
  EXPECT_EQ(serverTimesApart(20, 0), std::nullopt);
}

} // namespace
} // namespace olvu
