#pragma once
// The robot's third-person character: the kit's controller with the game's additions — the
// published instance (set when it wakes), the two attack moves, the landing rule of the
// parachute and the "Side" volumes that put the robot back at the selected item's place.
#include "engine/kits/character/third_person_character.hpp"
#include "state/ThirdPersonCharacterStatics.hpp"

namespace mm {

class RobotCharacter : public ThirdPersonCharacter, public ThirdPersonCharacterStatics {
 public:
  void awake() override;
  // A trigger volume tagged "Side": ThirdPesonPlayer goes to the position of the item
  // loader's items[0].
  void on_trigger_enter(Collider& other) override;

  void SpecialAttack();  // plays the animator state "SpecialAttack"
  void Kicking();        // plays the animator state "Kick"

  static void describe(TypeBuilder<RobotCharacter>& t);

 protected:
  // Landing rule: ground under the ray while the parachute is open closes it and plays "Dive".
  void on_ground_check(bool hit, const RaycastHit* ground) override;

 private:
  bool warned_side_ = false;
};

}  // namespace mm
