#pragma once

namespace mm {

// Registers every game type and game-wide static with the type registry: the one list of the
// game's classes. It lives here, at the top, because it names every game folder; state/ stays
// at the bottom. Safe to call more than once.
void register_game_types();

}  // namespace mm
