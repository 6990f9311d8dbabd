#pragma once
// The mission-accomplished pop-up of the kill score: a per-frame goal check that sits beside
// the transformation controller, on the controller's own object and right after it (so the
// check keeps the controller's place in the frame), and the PopUP sequence it starts once:
//
//   {"name": "Player", "components": [{"type": "VehicleTransformControl", ...,
//                                      "MissionAccom": "Player/MissionAccom"},
//                                     {"type": "MissionPopup"}]}
//
// The check runs only while the controller runs (started, enabled, active). PopUP, owned by
// the controller, shows the controller's `MissionAccom` from 1 s to 2 s after the goal is met,
// then disables the controller, which ends only the check; the controller's operations,
// delayed calls and sequences go on.
#include "engine/core/behaviour.hpp"

namespace mm {

class VehicleTransformControl;

class MissionPopup : public Behaviour {
 public:
  // Finds the controller on its object; without one it reports an error and never checks.
  void start() override;
  // Starts PopUP on the controller the first time the kill score reaches the goal of
  // ScoreCount::Instance; without a ScoreCount in the scene there is no goal to reach.
  void update() override;

  static Sequence PopUP(Ref<VehicleTransformControl> controller);

  static void describe(TypeBuilder<MissionPopup>& t);

 private:
  Ref<VehicleTransformControl> controller_;
  bool started_popup_ = false;  // the pop-up sequence has been started
};

}  // namespace mm
