#pragma once
// Game-wide statics of TrackMapSelection (menus/); conventions in state/game_state.hpp.

namespace mm {

struct TrackMapSelectionStatics {
  static inline int TrackMap = 0;  // 1..4 once a track map is picked
};

}  // namespace mm
