/*
 * Resolves a whole shot inside on_launch(): one ray through first_hit(), then the tracer, damage
 * and impact that follow from it, and last its own retirement.
 */
#include "engine/data/registry.hpp"
#include "engine/kits/weapons/projectiles.hpp"

namespace mm {

void RayShot::on_launch() {
  SceneObject& self = object();
  glm::vec3 from = self.position();
  glm::vec3 dir = self.forward();
  auto hit = first_hit(from, from + dir * range, hit_layers);
  last_length_ = hit ? hit->distance : range;
  if (Ref<SceneObject> t = spawn_effect(tracer, from, self.rotation())) {
    glm::vec3 s = t->local_scale();
    // Z is set, not multiplied, so a reused tracer's last length does not matter: a 12 m ray gives
    // 12.
    t->set_local_scale({s.x, s.y, last_length_});
  }
  if (hit) {
    apply_damage(*hit->object, pack(hit->point, dir));
    spawn_effect(impact, hit->point, look_rotation(hit->normal));
  }
  retire();
}

void RayShot::describe(TypeBuilder<RayShot>& t) {
  t.field("range", &RayShot::range)
      .field("impact", &RayShot::impact)
      .field("tracer", &RayShot::tracer)
      .field("hit_layers", &RayShot::hit_layers);
}

}  // namespace mm
