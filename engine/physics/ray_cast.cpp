// Ray queries. Triggers are skipped here rather than by collision group, since Bullet would
// otherwise stop a ray at a body that has no contact response.
#include <cmath>

#include "engine/physics/world_impl.hpp"

namespace mm {

bool FilteredRay::needsCollision(btBroadphaseProxy* proxy) const {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  const BodyRecord* r = record_of(object);
  return object != ignore && r && !r->trigger && (r->layer & mask) != 0;
}

std::optional<RayHit> PhysicsWorld::ray_cast(glm::vec3 from, glm::vec3 dir, float max_distance,
                                             std::uint32_t layer_mask, BodyId ignore) const {
  float len = glm::length(dir);
  if (!finite(from) || !std::isfinite(len) || len < 1e-9f || !std::isfinite(max_distance) || max_distance <= 0)
    return std::nullopt;
  glm::vec3 to = from + dir / len * max_distance;
  const BodyRecord* skipped = impl_->find(ignore);
  FilteredRay ray(to_bt(from), to_bt(to), layer_mask, skipped ? skipped->body.get() : nullptr);
  impl_->world.rayTest(to_bt(from), to_bt(to), ray);
  if (!ray.hasHit()) return std::nullopt;
  const BodyRecord* r = record_of(ray.m_collisionObject);
  return RayHit{r->id, r->user, to_glm(ray.m_hitPointWorld), glm::normalize(to_glm(ray.m_hitNormalWorld)),
                ray.m_closestHitFraction * max_distance};
}

}  // namespace mm
