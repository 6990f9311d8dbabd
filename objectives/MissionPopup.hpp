#pragma once
// The mission-accomplished pop-up of the transformation controller: a per-frame goal check
// and the PopUP sequence it starts once. The controller keeps one MissionPopup and wires it:
//
//   MissionPopup mission_popup_;
//   void update() override { mission_popup_.check(*this); }
//   Sequence PopUP() { return MissionPopup::PopUP(*this); }
//
// PopUP shows `MissionAccom` from 1 s to 2 s after the goal is met, then disables the
// controller, which ends only the check; its operations, delayed calls and sequences go on.
#include "engine/core/handle.hpp"
#include "engine/core/sequence.hpp"

namespace mm {

class VehicleTransformControl;

class MissionPopup {
 public:
  // Starts PopUP on the controller the first time the kill score reaches the goal of
  // ScoreCount::Instance; without a ScoreCount in the scene there is no goal to reach.
  void check(VehicleTransformControl& controller);
  bool started() const { return started_; }

  static Sequence PopUP(Ref<VehicleTransformControl> controller);

 private:
  bool started_ = false;
};

}  // namespace mm
