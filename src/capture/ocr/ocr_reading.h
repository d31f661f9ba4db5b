#pragma once

#include <optional>

namespace olvu {

// What one recognition came to: what it read, nothing found, or the time ran out before any
// reading finished. Told apart so a slow machine is not reported as a picture without text.
template <typename Result> struct OCRReading {
  std::optional<Result> result;
  bool timedOut = false;
};

} // namespace olvu
