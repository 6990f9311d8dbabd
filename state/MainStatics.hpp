#pragma once
// Game-wide statics of Main (menus/); conventions in state/game_state.hpp.

namespace mm {

struct MainStatics {
  static inline int PlayerNum = 0;  // declared by the second menu; nothing uses it
};

}  // namespace mm
