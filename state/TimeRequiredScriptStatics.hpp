#pragma once
// The published instance of TimeRequiredScript (objectives/); conventions in
// state/game_state.hpp.
#include "engine/core/handle.hpp"

namespace mm {

class TimeRequiredScript;

struct TimeRequiredScriptStatics {
  static inline Ref<TimeRequiredScript> instance;
};

}  // namespace mm
