#pragma once
// The published instance of VehicleTransformControl (transform/); conventions in
// state/game_state.hpp.
#include "engine/core/handle.hpp"

namespace mm {

class VehicleTransformControl;

struct VehicleTransformControlStatics {
  static inline Ref<VehicleTransformControl> Instance;
};

}  // namespace mm
