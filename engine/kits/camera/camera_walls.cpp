#include "engine/kits/camera/camera_walls.hpp"

#include <algorithm>

#include "engine/core/scene_object.hpp"
#include "engine/physics/physics.hpp"

namespace mm {

namespace {

constexpr int kMostLookedThrough = 8;  // hits passed over before a wall is taken as found
constexpr float kStepPast = 0.01f;     // m: the next ray starts this far beyond a passed hit

bool under(const SceneObject* o, const SceneObject* root) {
  for (; o && root; o = o->parent())
    if (o == root) return true;
  return false;
}

bool is_wall(const RaycastHit& hit, const SceneObject* followed) {
  const Collider* c = hit.collider.get();
  if (!c || c->attached_rigidbody()) return false;
  return !under(hit.object, followed);
}

}  // namespace

glm::vec3 in_front_of_walls(Engine& engine, glm::vec3 pivot, glm::vec3 wanted, const SceneObject* followed,
                            float margin) {
  PhysicsSystem* physics = physics_of(engine);
  float length = glm::length(wanted - pivot);
  if (!physics || length < 1e-4f) return wanted;
  glm::vec3 dir = (wanted - pivot) / length;
  float travelled = 0.0f;
  for (int i = 0; i < kMostLookedThrough && travelled < length; ++i) {
    auto hit = physics->raycast(pivot + dir * travelled, dir, length - travelled);
    if (!hit) return wanted;
    float at = travelled + hit->distance;
    if (is_wall(*hit, followed)) return pivot + dir * std::max(at - std::max(margin, 0.0f), 0.0f);
    travelled = at + kStepPast;
  }
  return wanted;
}

}  // namespace mm
