#pragma once
// The published instance of SpecificationControl (objectives/); conventions in state/game_state.hpp.
#include "engine/core/handle.hpp"

namespace mm {

class SpecificationControl;

struct SpecificationControlStatics {
  static inline Ref<SpecificationControl> Instance;  // the one that started last
};

}  // namespace mm
