#pragma once
// Game-wide statics of LevelHandlerImpossible (menus/); conventions in state/game_state.hpp.

namespace mm {

struct LevelHandlerImpossibleStatics {
  static inline int levelNo1 = 0;  // 0 until a level is chosen, then 1..10
};

}  // namespace mm
