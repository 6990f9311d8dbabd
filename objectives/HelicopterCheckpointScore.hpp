#pragma once
// The helicopter's score reaction, beside its flight controller on the helicopter's object:
// flying into a trigger volume tagged "CheckPoint" (capital P; not the "Checkpoint" of the
// player's triggers) removes that volume and adds 500 to the kill score.
#include "engine/core/behaviour.hpp"

namespace mm {

class HelicopterCheckpointScore : public Behaviour {
 public:
  void on_trigger_enter(Collider& other) override;

  static void describe(TypeBuilder<HelicopterCheckpointScore>& t);
};

}  // namespace mm
