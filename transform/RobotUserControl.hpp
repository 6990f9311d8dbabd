#pragma once
// The robot's user-input component: the kit's ThirdPersonUserControl with the game's footstep
// sound. Every physics step, with the axes "Horizontal" and "Vertical" read for it: both
// exactly 0 pause `footstep`; otherwise it starts (when not playing) at pitch 0.5.
#include "engine/kits/character/third_person_user_control.hpp"

namespace mm {

class AudioSource;

class RobotUserControl : public ThirdPersonUserControl {
 public:
  Ref<AudioSource> footstep;  // optional: without one the robot walks silently

  static void describe(TypeBuilder<RobotUserControl>& t);

 protected:
  void on_physics_step(float h, float v) override;
};

}  // namespace mm
