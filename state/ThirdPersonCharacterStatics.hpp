#pragma once
// The published instance of the third-person character controller: the game's RobotCharacter
// (transform/) publishes itself when it wakes. Conventions in state/game_state.hpp.
#include "engine/core/handle.hpp"

namespace mm {

class RobotCharacter;

struct ThirdPersonCharacterStatics {
  static inline Ref<RobotCharacter> Instance;
};

}  // namespace mm
