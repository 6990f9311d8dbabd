#pragma once
// The published instance of LevelGoal (objectives/); conventions in state/game_state.hpp.
#include "engine/core/handle.hpp"

namespace mm {

class LevelGoal;

struct LevelGoalStatics {
  static inline Ref<LevelGoal> Instance;  // the goal of the level root shown last
};

}  // namespace mm
