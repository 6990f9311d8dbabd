#pragma once
// The published instance of AddCoins (shop/) and the reward it leaves behind; conventions in
// state/game_state.hpp.
#include <optional>
#include <string>

#include "engine/core/handle.hpp"

namespace mm {

class AddCoins;

// The key and amount of the coin adder that started last, kept by value: the level reward is
// paid from them, also after a pickup destroyed that adder (its Instance then reads as none).
struct AddCoinsReward {
  std::string AddTo;
  float amount = 0.0f;
};

struct AddCoinsStatics {
  static inline Ref<AddCoins> Instance;
  static inline std::optional<AddCoinsReward> InstanceReward;  // none until an adder starts
};

}  // namespace mm
