#pragma once
// The published instance of GamePlayHandlerCity (level/); conventions in state/game_state.hpp.
#include "engine/core/handle.hpp"

namespace mm {

class GamePlayHandlerCity;

struct GamePlayHandlerCityStatics {
  static inline Ref<GamePlayHandlerCity> Instance;
};

}  // namespace mm
