#pragma once

#include <QPointF>

#include <chrono>
#include <optional>

namespace olvu {

// Whether the pointer moved, judged from two reads of its position and the raw motion seen
// between them. Raw motion comes from input devices only: a pointer warped by a program, or
// placed at absolute positions as remote-desktop servers do, moves with none. So while a
// watcher sleeps until raw motion, the position is also checked now and then; once a check
// finds the pointer moved without raw motion, it is checked often for a while, each such move
// keeping that while going.
namespace PointerMotionCheck {
// A check now and then, however the pointer is moved.
constexpr std::chrono::milliseconds kQuiet{500};
// Checks while the pointer has lately moved without raw motion.
constexpr std::chrono::milliseconds kFrequent{100};
// How long after its last move without raw motion the pointer is checked often.
constexpr std::chrono::milliseconds kFrequentFor{10'000};

// What raw motion says of the time between two reads.
enum class RawMotion {
  none,
  seen,
  // Raw motion was not watched all along (the read before came before the watch began):
  // a move is told, but not taken for one without raw motion.
  unknown,
};

struct Verdict {
  // The watchers are told the pointer moved.
  bool moved = false;
  // When the pointer last moved without raw motion (this read's time when it just did).
  std::optional<std::chrono::milliseconds> unreportedAt;
  // When to check next.
  std::chrono::milliseconds nextCheck{kQuiet};
};

// `previous` is the read before (none: nothing read yet), `current` this one at `now`; `raw`
// says whether raw motion came between the two reads (motion that cannot be told apart from
// them counts); `unreportedAt` is the last move without raw motion before this read.
Verdict judge(const std::optional<QPointF>& previous, QPointF current, RawMotion raw,
              std::optional<std::chrono::milliseconds> unreportedAt, std::chrono::milliseconds now);
} // namespace PointerMotionCheck

} // namespace olvu
