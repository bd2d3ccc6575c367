#pragma once
// The world's one seedable random generator, with the ranges the game logic expects:
// Range(int a, int b) is in [a, b) and returns a when b <= a; Range(float a, float b) is in [a, b].
#include <cstdint>
#include <random>

namespace ash {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed) { engine_.seed(seed); }

  int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = uint64_t(int64_t(maxExclusive) - minInclusive);
    return int(minInclusive + int64_t(engine_() % span));
  }
  float Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
  }
  // [0, 1]
  float value() { return float(double(engine_()) / double(std::mt19937_64::max())); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace ash
