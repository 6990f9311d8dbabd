/*
 * Steers a homing projectile by turning it toward its target at a limited rate. The launch target
 * is kept while active; otherwise the nearest object with target_tag replaces it. steer() returns
 * true when it set a rotation, and false leaves the flight as it was.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/math.hpp"
#include "engine/data/registry.hpp"
#include "engine/kits/weapons/projectiles.hpp"
#include "engine/kits/weapons/target_finder.hpp"

namespace mm {

bool Missile::steer(float dt) {
  SceneObject& self = object();
  SceneObject* target = info_.target.get();
  if ((!target || !target->active_in_hierarchy()) && !target_tag.empty()) {
    target = nearest_target(engine(), target_tag, self.position(), seek_range);
    info_.target = target;
  }
  if (!target || !target->active_in_hierarchy()) return false;
  glm::vec3 to_target = target->position() - self.position();
  if (glm::length(to_target) < 1e-4f) return false;
  glm::quat now = self.rotation();
  glm::quat wanted = look_rotation(to_target);
  // abs() picks the shorter arc, since q and -q are the same rotation; min() keeps rounding from
  // pushing acos out of its domain.
  float angle = 2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(now, wanted))));  // radians
  float most = glm::radians(turn_rate) * dt;
  // At 90 degrees per second and a 0.02 s step the limit is 1.8 degrees, so an 18 degree error is
  // closed by a tenth.
  self.set_rotation(angle <= most ? wanted : glm::normalize(glm::slerp(now, wanted, most / angle)));
  return true;
}

void Missile::describe(TypeBuilder<Missile>& t) {
  t.field("turn_rate", &Missile::turn_rate)
      .field("target_tag", &Missile::target_tag)
      .field("seek_range", &Missile::seek_range);
}

}  // namespace mm
