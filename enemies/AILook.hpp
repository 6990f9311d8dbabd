#pragma once
// The aiming enemy: takes the nearest target (enemies/NearestTarget.hpp), turns toward it and,
// while it faces it (cosine above 0.9) and has a weapon controller, fires its weapon and drains
// the player's health bar by 2 / HealthBar.TotalHealth per second of game time — whatever the
// weapon kit lets leave and whatever it aims at. It drops its target 3 s after taking it and
// searches again the next frame.
//
//   {"type": "AILook", "TargetTag": ["Player"], "Distance": 60}
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.hpp"

namespace mm {

class Image;
class WeaponController;

class AILook : public Behaviour {
 public:
  // Scene settings and state, in their declared order.
  std::vector<std::string> TargetTag{"Player"};  // searched in list order
  float Distance = 1000.0f;                      // m: only nearer objects are taken
  int indexWeapon = 0;                           // the weapon of `weapon` it fires
  Ref<SceneObject> target;
  Ref<WeaponController> weapon;  // the controller on this object, taken at start
  float timeAIattack = 0.0f;     // game time (s) the current target was taken

  void start() override;
  void update() override;

  // Whether a unit direction toward the target is within the firing cone of `forward`.
  static bool faces(glm::vec3 to_target, glm::vec3 forward) { return glm::dot(to_target, forward) > 0.9f; }

  static void describe(TypeBuilder<AILook>& t);

 private:
  void drain(float dt);
  Ref<Image> bar_;  // the image of the object named "HealthBar", looked up again once it is gone
};

}  // namespace mm
