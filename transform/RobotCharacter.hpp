#pragma once
// The robot's third-person character: the kit's controller with the game's additions — the
// published instance (set when it wakes) and the landing rule of the parachute.
#include "engine/kits/character/third_person_character.hpp"
#include "state/ThirdPersonCharacterStatics.hpp"

namespace mm {

class RobotCharacter : public ThirdPersonCharacter, public ThirdPersonCharacterStatics {
 public:
  void awake() override;
  static void describe(TypeBuilder<RobotCharacter>& t);

 protected:
  // Landing rule: ground under the ray while the parachute is open closes it and plays "Dive".
  void on_ground_check(bool hit, const RaycastHit* ground) override;
};

}  // namespace mm
