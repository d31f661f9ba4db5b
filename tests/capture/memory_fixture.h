#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

namespace olvu::test {

// How much `step` raised this process's peak resident memory (VmHWM, after setting the peak
// back to the present use), in bytes; nothing where the kernel offers neither. Bounded-memory
// checks read this rather than timing anything.
std::optional<qint64> peakMemoryGrowth(const std::function<void()>& step);

} // namespace olvu::test
