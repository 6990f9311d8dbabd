#include "engine/kits/camera/camera_walls.hpp"

#include <algorithm>

#include "engine/core/scene_object.hpp"
#include "engine/physics/physics.hpp"

namespace mm {

namespace {

constexpr int kMostLookedThrough = 8;  // hits passed over before a wall is taken as found
constexpr float kStepPast = 0.01f;     // m: the next ray starts this far beyond a passed hit
constexpr float kMostBackOff = 4.0f;   // margins backed off along a ray that grazes a wall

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
  // The pivot is usually inside the followed body, and a ray that starts inside a shape hits
  // it at once: that one is left out of the ray itself, the rest of the followed are passed.
  const Collider* own = followed ? followed->get_component<Collider>() : nullptr;
  margin = std::max(margin, 0.0f);
  // The ray reaches `margin` past the wanted place: a wall just behind it is too close.
  const float reach = length + margin;
  float travelled = 0.0f;
  for (int i = 0; i < kMostLookedThrough && travelled < reach; ++i) {
    auto hit = physics->raycast(pivot + dir * travelled, dir, reach - travelled, kAllLayers, own);
    if (!hit) return wanted;
    float at = travelled + hit->distance;
    if (is_wall(*hit, followed)) {
      // Back off along the ray until the wall's plane is `margin` away; a ray that grazes
      // the wall backs off at most kMostBackOff margins.
      float facing = std::max(glm::dot(-dir, hit->normal), 1.0f / kMostBackOff);
      return pivot + dir * std::clamp(at - margin / facing, 0.0f, length);
    }
    travelled = at + kStepPast;
  }
  return wanted;
}

}  // namespace mm
