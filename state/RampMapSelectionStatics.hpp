#pragma once
// Game-wide statics of RampMapSelection (menus/); conventions in state/game_state.hpp.

namespace mm {

struct RampMapSelectionStatics {
  static inline int RampMap = 0;  // 1..4 once a ramp map is picked
};

}  // namespace mm
