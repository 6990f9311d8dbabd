#pragma once
// The chasing enemy: dormant until the player is nearer than 50 m (straight line), then turns
// toward the player and steps 0.05 m a frame along its own forward axis until it is 40 m away
// in the horizontal plane; inside that it takes a target (the nearest-target search), faces it
// and fires while playing "Attack". It moves its transform directly: no forces, no navigation.
// A "Robot"-tagged collider touching it dooms it: 3.2 s later it is blown up for 500 points.
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/kits/weapons/target_finder.hpp"
#include "engine/kits/weapons/weapon_controller.hpp"

namespace mm {

class ChasePlayer : public Behaviour {
 public:
  // Fields in their declared order; TargetTag and Distance are scene settings, the others the
  // behaviour sets (a scene may preset player).
  Ref<SceneObject> player;  // refreshed every physics step from the active object tagged "Player"
  Ref<Animator> anim;       // from the enemy's own object at start
  std::vector<std::string> TargetTag{"Player"};
  float Distance = 1000.0f;  // m, radius of the nearest-target search
  int indexWeapon = 0;
  Ref<SceneObject> target;
  Ref<WeaponController> weapon;  // from the enemy's own object at start; none: never fires
  float timeAIattack = 0.0f;     // game time the target was taken, s

  void start() override;
  void fixed_update() override;
  void update() override;
  void on_trigger_enter(Collider& other) override;

  Sequence SpecialDestroy();

  static void describe(TypeBuilder<ChasePlayer>& t);

 private:
  const TargetList* players_ = nullptr;  // the target finder's "Player" list, cached at start
  bool scored_ = false;                  // the kill score was paid for this enemy
};

}  // namespace mm
