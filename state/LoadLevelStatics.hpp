#pragma once
// The published instance of LoadLevel (level/); conventions in state/game_state.hpp.
#include "engine/core/handle.hpp"

namespace mm {

class LoadLevel;

struct LoadLevelStatics {
  static inline Ref<LoadLevel> instance;
};

}  // namespace mm
