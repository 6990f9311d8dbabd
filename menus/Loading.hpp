#pragma once
// A loading screen that moves on to the play scene 3 s of game time after it starts.
#include "engine/core/behaviour.hpp"

namespace mm {

class Loading : public Behaviour {
 public:
  void start() override;
  void GamePlay();

  static void describe(TypeBuilder<Loading>& t);
};

}  // namespace mm
