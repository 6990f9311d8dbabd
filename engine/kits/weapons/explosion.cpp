/*
 * Applies a blast once, at launch. It first collects the active objects with a live collider
 * within the radius, measuring to the nearest point of each collider, and then sends each one
 * damage and pushes its rigid bodies. Damage and push share one falloff factor. Its own object and
 * descendants are left out, as are the owner's when spare_owner is set.
 */
#include <algorithm>
#include <cmath>

#include "engine/data/registry.hpp"
#include "engine/kits/weapons/projectiles.hpp"

namespace mm {

namespace {

float largest(glm::vec3 v) { return std::max({v.x, v.y, v.z}); }

glm::vec3 limit(glm::vec3 v, float length) {
  float l = glm::length(v);
  return l > length ? v * (length / l) : v;
}

// The point of the collider's shape nearest to `p`, in the collider's local frame (shape
// offset and object scale applied). Meshes count as their bounding box.
glm::vec3 nearest_local(const Collider& c, glm::vec3 local, glm::vec3 scale) {
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    // A point inside the box is returned unchanged, which makes its distance 0. For a box of size
    // 2 at scale 1, (3, 0, 0) gives (1, 0, 0).
    glm::vec3 half = box->size * 0.5f * scale;
    return glm::clamp(local, -half, half);
  }
  if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) return limit(local, sphere->radius * largest(scale));
  if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    float r = capsule->radius * std::max(scale.x, scale.z);
    // Half the length of the inner segment between the cap centres. Radius 0.5 and height 2 give
    // 0.5; a capsule shorter than its caps gives 0 and acts as a sphere.
    float half = std::max(0.0f, capsule->height * scale.y * 0.5f - r);
    glm::vec3 axis(0.0f, std::clamp(local.y, -half, half), 0.0f);
    return axis + limit(local - axis, r);
  }
  if (auto* mesh = dynamic_cast<const MeshCollider*>(&c); mesh && !mesh->vertices.empty()) {
    glm::vec3 lo = mesh->vertices[0] * scale, hi = lo;
    for (glm::vec3 v : mesh->vertices) {
      lo = glm::min(lo, v * scale);
      hi = glm::max(hi, v * scale);
    }
    return glm::clamp(local, lo, hi);
  }
  // Other shapes, and meshes without vertices, count as their centre point.
  return glm::vec3(0.0f);
}

glm::vec3 nearest_point(const Collider& c, glm::vec3 p) {
  const SceneObject& o = c.object();
  // Absolute values keep the half extents positive, as clamp needs its low bound below its high
  // one.
  glm::vec3 scale = glm::abs(o.lossy_scale());
  glm::quat rot = o.rotation();
  glm::vec3 centre = o.position() + rot * (c.center * scale);
  return centre + rot * nearest_local(c, glm::inverse(rot) * (p - centre), scale);
}

struct Victim {
  Ref<SceneObject> object;
  float distance;
  glm::vec3 point;
  std::vector<Ref<Collider>> colliders;
};

}  // namespace

void Explosion::on_launch() {
  const glm::vec3 centre = object().position();
  SceneObject* spared_owner = spare_owner ? owner() : nullptr;
  std::vector<Victim> victims;
  // Collected first, hit afterwards: a hit may retire or destroy objects.
  scene().walk([&](SceneObject& o) {
    if (!o.active_in_hierarchy() || &o == &object() || o.is_descendant_of(&object())) return true;
    if (spared_owner && (&o == spared_owner || o.is_descendant_of(spared_owner))) return true;
    Victim* v = nullptr;
    for (const auto& comp : o.components()) {
      auto* c = dynamic_cast<Collider*>(comp.get());
      if (!c || !c->live()) continue;
      glm::vec3 point = nearest_point(*c, centre);
      float d = glm::distance(point, centre);
      if (d > radius) continue;
      // One entry per object, however many colliders it has. Nothing else is added to the vector
      // until the next object, so v stays valid through this loop.
      if (!v) v = &victims.emplace_back(Victim{Ref<SceneObject>(o), d, point, {}});
      // Damage uses the closest collider, while all those in range are kept for the push.
      if (d < v->distance) {
        v->distance = d;
        v->point = point;
      }
      v->colliders.emplace_back(c);
    }
    return true;
  });
  PhysicsSystem* physics = physics_of(engine());
  objects_hit_ = 0;
  for (const Victim& v : victims) {
    SceneObject* o = v.object.get();
    // An earlier hit in this loop may have destroyed it.
    if (!o) continue;
    // With radius 5, a nearest point 2 m away gets 0.6 of the damage and force. Without falloff,
    // or with radius 0, the share is 1.
    float share = falloff && radius > 0.0f ? std::max(0.0f, 1.0f - v.distance / radius) : 1.0f;
    glm::vec3 away = o->position() - centre;
    // Points toward the object's origin, not the nearest point. It is zero when the origin lies at
    // the centre, and then there is damage but no push.
    glm::vec3 dir = glm::length(away) > 1e-4f ? glm::normalize(away) : glm::vec3(0.0f);
    DamagePack p = pack(v.point, dir);
    p.amount *= share;
    apply_damage(*o, p);
    ++objects_hit_;
    if (!physics || force == 0.0f) continue;
    for (const Ref<Collider>& c : v.colliders)
      if (c && c->attached_rigidbody()) physics->world().add_impulse(c->body(), dir * force * share);
  }
}

void Explosion::describe(TypeBuilder<Explosion>& t) {
  t.field("radius", &Explosion::radius)
      .field("falloff", &Explosion::falloff)
      .field("force", &Explosion::force)
      .field("spare_owner", &Explosion::spare_owner);
}

}  // namespace mm
