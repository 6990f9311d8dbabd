#pragma once
// The published instance of ObjectRotation (menus/); conventions in state/game_state.hpp.
#include "engine/core/handle.hpp"

namespace mm {

class ObjectRotation;

struct ObjectRotationStatics {
  static inline Ref<ObjectRotation> Instance;  // the one that started last
};

}  // namespace mm
