#pragma once
// The published instance of LoadItem (shop/); conventions in state/game_state.hpp.
#include "engine/core/handle.hpp"

namespace mm {

class LoadItem;

struct LoadItemStatics {
  static inline Ref<LoadItem> Instance;
};

}  // namespace mm
