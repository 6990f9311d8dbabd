#pragma once
// The published instance of MainMenu (menus/); conventions in state/game_state.hpp.
#include "engine/core/handle.hpp"

namespace mm {

class MainMenu;

struct MainMenuStatics {
  static inline Ref<MainMenu> Instance;  // the menu that started last; read by nothing
};

}  // namespace mm
