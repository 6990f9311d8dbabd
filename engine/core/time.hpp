#pragma once
#include <cstdint>

namespace mm {

// Game time advances by the frame time times the time scale. Physics steps are fixed.
struct Time {
  static constexpr double kFixedStep = 0.02;   // seconds of game time per physics step
  static constexpr int kMaxStepsPerFrame = 8;  // one long frame cannot snowball

  double time = 0.0;            // game time, seconds
  double delta = 0.0;           // this frame's game time: frame time x time scale
  double unscaled_delta = 0.0;  // this frame's real frame time
  double unscaled_time = 0.0;
  double time_scale = 1.0;
  std::uint64_t frame = 0;  // frames completed since the engine started
  double fixed_accumulator = 0.0;

  float deltaf() const { return static_cast<float>(delta); }
  float fixed_deltaf() const { return static_cast<float>(kFixedStep); }
};

}  // namespace mm
