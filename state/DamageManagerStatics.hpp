#pragma once
// The published instance of DamageManager (enemies/); conventions in state/game_state.hpp.
#include "engine/core/handle.hpp"

namespace mm {

class DamageManager;

struct DamageManagerStatics {
  static inline Ref<DamageManager> Instance;
};

}  // namespace mm
