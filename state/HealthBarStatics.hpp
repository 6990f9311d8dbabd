#pragma once
// Game-wide statics of HealthBar (enemies/); conventions in state/game_state.hpp.
#include "engine/core/handle.hpp"

namespace mm {

class HealthBar;

struct HealthBarStatics {
  static inline float health = 0.0f;  // declared for the scenes; nothing sets or reads it
  static inline Ref<HealthBar> Instance;
};

}  // namespace mm
