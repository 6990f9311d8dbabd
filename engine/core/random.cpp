/*
 * Steps a 64-bit state and scrambles the old value into 32 bits, from which both range() draws are
 * made.
 */
#include "engine/core/random.hpp"

namespace mm {

void Random::reseed(std::uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the state to run through its full period.
  inc_ = (seed << 1u) | 1u;
  next_u32();
  state_ += 0x853c49e6748fea9bULL + seed;
  next_u32();
}

std::uint32_t Random::next_u32() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int min, int max) {
  if (max <= min) return min;
  // Lemire's unbiased bounded draw.
  auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  // The top 32 bits of the product are the result; low parts under 2^32 mod span are redrawn, 4 of
  // them for a span of 6.
  std::uint64_t m = std::uint64_t(next_u32()) * span;
  auto low = static_cast<std::uint32_t>(m);
  if (low < span) {
    std::uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = std::uint64_t(next_u32()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(min + static_cast<std::int64_t>(m >> 32));
}

float Random::range(float min, float max) {
  // 24 bits fit a float exactly, so unit stays below 1.
  float unit = static_cast<float>(next_u32() >> 8) / static_cast<float>(1u << 24);
  return min + (max - min) * unit;
}

}  // namespace mm
