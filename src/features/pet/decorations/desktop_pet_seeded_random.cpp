/*
 * Turns a text key into a seed and a seed into a stream of numbers, using unsigned arithmetic that
 * wraps at 64 bits by design.
 */
#include "features/pet/decorations/desktop_pet_seeded_random.h"

namespace olvu {

namespace {
__extension__ typedef unsigned __int128 Wide;
} // namespace

std::uint64_t DesktopPetSeededRandom::seed(const QString& key) {
  std::uint64_t h = 1469598103934665603ULL;
  for (const char byte : key.toUtf8()) {
    h ^= std::uint64_t(static_cast<unsigned char>(byte));
    h *= 1099511628211ULL;
  }
  return h;
}

std::uint64_t DesktopPetSeededGenerator::next() {
  state_ += kGolden;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::uint64_t DesktopPetSeededGenerator::below(std::uint64_t n) {
  Wide m = static_cast<Wide>(next()) * n;
  auto low = static_cast<std::uint64_t>(m);
  if (low < n) {
    // This is 2^64 mod n, 6 for n = 10; rejecting low halves beneath it leaves each result equally
    // many products.
    const std::uint64_t t = (0 - n) % n;
    while (low < t) {
      m = static_cast<Wide>(next()) * n;
      low = static_cast<std::uint64_t>(m);
    }
  }
  return static_cast<std::uint64_t>(m >> 64);
}

} // namespace olvu
