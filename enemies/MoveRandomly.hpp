#pragma once
// The wandering enemy: its navigation agent walks it to a random point of the 600 m square
// around the world origin, a new one every timeForNewPath seconds (plus at least a frame),
// whatever else it does. When the player is nearer than 550 m (straight line) it also turns
// toward the player and steps 0.05 m a frame at it until 40 m away in the horizontal plane;
// inside that it takes a target and turns to face it. It fires only when its own object
// carries a weapon controller (the wandering template has none).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/animator.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/kits/weapons/target_finder.hpp"
#include "engine/kits/weapons/weapon_controller.hpp"
#include "engine/nav/navigation.hpp"

namespace mm {

class MoveRandomly : public Behaviour {
 public:
  // Fields in their declared order; timeForNewPath, TargetTag and Distance are scene settings,
  // the others the behaviour sets (a scene may preset player).
  Ref<NavMeshAgent> navMeshAgent;  // from the enemy's own object at start
  NavMeshPath path;                // filled by each path check
  float timeForNewPath = 0.0f;     // s of game time before each new random destination
  bool inCoRoutine = false;        // the wander sequence runs
  glm::vec3 Target{0.0f};          // the current random destination (world, m)
  bool validPath = false;          // the last path check found a full path
  Ref<Animator> anim;              // from the enemy's own object at start
  Ref<SceneObject> player;         // refreshed every physics step from the object tagged "Player"
  std::vector<std::string> TargetTag{"Player"};
  float Distance = 1000.0f;  // m, radius of the nearest-target search
  int indexWeapon = 0;
  Ref<SceneObject> target;
  Ref<WeaponController> weapon;  // from the enemy's own object at start, when it has one
  float timeAIattack = 0.0f;     // game time the target was taken, s

  void start() override;
  void fixed_update() override;
  void update() override;

  Sequence DoSomething();
  void GetNewPath();
  glm::vec3 getNewRandomPosition();

  static void describe(TypeBuilder<MoveRandomly>& t);

 private:
  bool plan_path();
  const TargetList* players_ = nullptr;  // the target finder's "Player" list, cached at start
};

}  // namespace mm
