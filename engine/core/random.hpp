#pragma once
// The game's one random generator (PCG32). Own code rather than <random> distributions so the
// same seed gives the same numbers with every standard library.
#include <cstdint>

namespace mm {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0) { reseed(seed); }
  void reseed(std::uint64_t seed);

  std::uint32_t next_u32();
  // A whole number in [min, max); returns min when max <= min.
  int range(int min, int max);
  // A float in [min, max].
  float range(float min, float max);

  // The generator's whole state (a state hash takes it; equal states draw equal numbers).
  std::uint64_t state() const { return state_; }
  std::uint64_t stream() const { return inc_; }

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

}  // namespace mm
