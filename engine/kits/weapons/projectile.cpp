/*
 * Spawns projectile copies and gives them their shot: spawn_launched() gets a copy, then walks it
 * and its descendants and hands each Projectile the same LaunchInfo, which triggers on_launch().
 * The stored owner decides which surfaces first_hit() looks past and goes into each DamagePack.
 * Effects take the same path, so an impact keeps its shot's owner.
 */
#include "engine/data/registry.hpp"
#include "engine/kits/weapons/object_pool.hpp"
#include "engine/kits/weapons/projectiles.hpp"

namespace mm {

namespace {

bool within(const SceneObject& o, const SceneObject* root) { return root && (&o == root || o.is_descendant_of(root)); }

void launch_all(SceneObject& o, const LaunchInfo& info) {
  for (const auto& c : o.components())
    if (auto* p = dynamic_cast<Projectile*>(c.get())) p->launch(info);
  for (SceneObject* child : o.children()) launch_all(*child, info);
}

}  // namespace

void Projectile::launch(const LaunchInfo& info) {
  info_ = info;
  // Set before on_launch(), so a later update() or fixed_update() does not launch the copy again
  // without an owner.
  launched_ = true;
  on_launch();
}

bool Projectile::spares(const SceneObject& o) const { return within(o, &object()) || within(o, owner()); }

std::optional<RaycastHit> Projectile::first_hit(glm::vec3 from, glm::vec3 to, std::uint32_t layers) const {
  PhysicsSystem* physics = physics_of(engine());
  float remaining = glm::length(to - from);
  if (!physics || remaining < 1e-6f) return std::nullopt;
  glm::vec3 dir = (to - from) / remaining;
  const Collider* own = object().get_component<Collider>();
  float travelled = 0.0f;
  // A few spared surfaces (the owner's parts) may stand in the way; look past each.
  for (int tries = 0; tries < 8 && remaining > 0.0f; ++tries) {
    auto hit = physics->raycast(from + dir * travelled, dir, remaining, layers, own);
    if (!hit) return std::nullopt;
    if (hit->object && !spares(*hit->object)) {
      hit->distance += travelled;
      return hit;
    }
    // Restarts 1 cm beyond the spared surface, so the next ray does not begin on it. With a spared
    // hit at 2 m the next ray starts at 2.01 m, and a hit 3 m along it is returned as 5.01 m.
    float skip = hit->distance + 0.01f;
    travelled += skip;
    remaining -= skip;
  }
  return std::nullopt;
}

DamagePack Projectile::pack(glm::vec3 point, glm::vec3 direction) const {
  return DamagePack{damage, info_.owner, point, direction};
}

Ref<SceneObject> Projectile::spawn_effect(const Template& t, glm::vec3 position, glm::quat rotation) const {
  if (t.empty()) return {};
  return spawn_launched(engine(), t, position, rotation, LaunchInfo{info_.owner, {}});
}

void Projectile::retire() { retire_object(object()); }

void Projectile::describe(TypeBuilder<Projectile>& t) { t.field("damage", &Projectile::damage); }

Ref<SceneObject> spawn_launched(Engine& engine, const Template& t, glm::vec3 position, glm::quat rotation,
                                const LaunchInfo& info, SceneObject* parent) {
  Ref<SceneObject> copy = spawn_object(engine, t, position, rotation, parent);
  // RayShot retires itself inside on_launch(), so the copy returned may already be hidden or due
  // for destruction.
  if (SceneObject* o = copy.get()) launch_all(*o, info);
  return copy;
}

}  // namespace mm
