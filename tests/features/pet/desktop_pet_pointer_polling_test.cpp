#include "features/pet/desktop_pet_pointer_polling.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using DesktopPetPointerPolling::interval;

TEST(DesktopPetPointerPollingTest, AtRestTheWaitIsWhatTheFastestPointerNeedsLessAFrame) {
  const QRectF watched(1000, 500, 400, 300);
  struct Row {
    std::optional<QRectF> watched;
    QPointF pointer;
    bool atRest, still;
    std::chrono::milliseconds expected;
    bool reported = false;
  };
  const Row rows[] = {
      {watched, {0, 0}, false, true, 16ms},            // something answers the pointer every frame
      {watched, {1200, 600}, false, true, 16ms},       // ... near and still too
      {std::nullopt, {0, 0}, true, false, 200ms},      // nothing shown: the longest wait
      {watched, {1200, 600}, true, false, 16ms},       // inside, moving
      {watched, {1200, 600}, true, true, 33ms},        // inside, still: every other frame
      {watched, {1000, 500}, true, false, 16ms},       // on the corner
      {watched, {900, 600}, true, false, 16ms},        // 100 away: 25 ms less a frame is under one
      {watched, {900, 600}, true, true, 33ms},         // ... still
      {watched, {600, 600}, true, false, 84ms},        // 400 away on the left
      {watched, {1200, 1200}, true, true, 84ms},       // 400 away below, still or not
      {watched, {700, 100}, true, false, 109ms},       // 300 by 400 diagonally: 500 away
      {watched, {1200, -1500}, true, false, 200ms},    // 2000 away: capped
      {watched, {1200, 600}, true, true, 200ms, true}, // over the pet, its moves reported: still
      {watched, {1200, 600}, true, false, 16ms, true}, // ... moving
      {watched, {1200, 600}, false, true, 16ms, true}, // ... something answers every frame
  };
  for (const Row& row : rows)
    EXPECT_EQ(interval(row.watched, row.pointer, row.atRest, row.still, row.reported), row.expected)
        << row.pointer.x() << "," << row.pointer.y() << " still " << row.still << " reported "
        << row.reported;
}

} // namespace
} // namespace olvu
