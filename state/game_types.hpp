#pragma once

namespace mm {

// Registers every game type and game-wide static with the type registry: the one list of the
// game's classes. Safe to call more than once.
void register_game_types();

}  // namespace mm
