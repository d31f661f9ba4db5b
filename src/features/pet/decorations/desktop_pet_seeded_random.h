#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <utility>

namespace olvu {

// Reproducible choices for the pet's calendar: a 64-bit seed folded from a text key, and a
// SplitMix64 generator, so the same day or week gives the same choices on every run and
// machine.
namespace DesktopPetSeededRandom {
// FNV-1a over the key's UTF-8 bytes, from 1469598103934665603 (not FNV's usual basis).
std::uint64_t seed(const QString& key);
} // namespace DesktopPetSeededRandom

class DesktopPetSeededGenerator {
public:
  explicit DesktopPetSeededGenerator(std::uint64_t seed) : state_(seed == 0 ? kGolden : seed) {}
  std::uint64_t next();
  // Uniform in [0, n) by Lemire's multiply-and-reject; n > 0.
  std::uint64_t below(std::uint64_t n);
  // Fisher–Yates from the front with `below`.
  template <typename T> void shuffle(QList<T>& items) {
    for (qsizetype i = 0; i + 1 < items.size(); ++i) {
      const auto r = qsizetype(below(std::uint64_t(items.size() - i)));
      if (r != 0) std::swap(items[i], items[i + r]);
    }
  }

  static constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ULL;

private:
  std::uint64_t state_;
};

} // namespace olvu
