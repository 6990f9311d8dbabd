#pragma once
// The hit report of every weapon: the message "ApplyDamage" with a DamagePack, sent to the
// object that was hit. Every component of that object whose type answers the message gets it;
// an object with no receiver simply takes no damage.
//
//   t.message("ApplyDamage", &EnemyHealth::ApplyDamage);   // void ApplyDamage(const DamagePack&)
#include <glm/glm.hpp>

#include "engine/core/handle.hpp"
#include "engine/core/scene_object.hpp"

namespace mm {

template <class T>
class TypeBuilder;

inline constexpr const char* kApplyDamage = "ApplyDamage";

struct DamagePack {
  float amount = 0.0f;        // the weapon's own damage units
  Ref<SceneObject> owner;     // who fired; none for damage from nowhere (the runner, a prop)
  glm::vec3 point{0.0f};      // world position where it struck, metres
  glm::vec3 direction{0.0f};  // unit, the way the blow travelled; zero when it has none

  static void describe(TypeBuilder<DamagePack>& t);
};

// Sends "ApplyDamage" with `pack` to `target`; returns how many components answered (0 is fine).
int apply_damage(SceneObject& target, const DamagePack& pack);

}  // namespace mm
