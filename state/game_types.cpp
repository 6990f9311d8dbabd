/*
 * Forwards game-type registration to register_game_state, the single call it makes.
 */
#include "state/game_types.hpp"

#include "state/game_state.hpp"

namespace mm {

void register_game_types() {
  register_game_state();
}

}  // namespace mm
