#pragma once
// Game-wide statics of ScoreCount (objectives/); conventions in state/game_state.hpp.
#include "engine/core/handle.hpp"

namespace mm {

class ScoreCount;

struct ScoreCountStatics {
  static inline int PlayerScore = 0;  // the kill score; reset when a play scene starts
  static inline Ref<ScoreCount> Instance;
};

}  // namespace mm
