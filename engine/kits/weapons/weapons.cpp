/*
 * Sets up the kit in two separate steps: describing its types to the registry, and giving an
 * engine its finder and pool. Both look first for what is already there, so repeating either adds
 * nothing.
 */
#include "engine/kits/weapons/weapons.hpp"

#include <memory>

#include "engine/data/registry.hpp"
#include "engine/kits/weapons/damage.hpp"
#include "engine/kits/weapons/object_pool.hpp"
#include "engine/kits/weapons/projectiles.hpp"
#include "engine/kits/weapons/target_finder.hpp"
#include "engine/kits/weapons/weapon_controller.hpp"

namespace mm {

// WeaponController stands for the whole set in this check, so the kit's types have to be
// registered together.
void register_weapons_types() {
  // A second registration would describe the types again and list every field twice.
  if (TypeRegistry::get().find<WeaponController>()) return;
  register_type<DamagePack>("DamagePack");
  register_type<Poolable, Behaviour>("Poolable");
  register_type<WeaponLauncher, Behaviour>("WeaponLauncher");
  register_type<WeaponController, Behaviour>("WeaponController");
  // Each base goes in before the types that name it: Projectile, then Bullet, then Missile.
  register_type<Projectile, Behaviour>("Projectile");
  register_type<Bullet, Projectile>("Bullet");
  register_type<Missile, Bullet>("Missile");
  register_type<RayShot, Projectile>("RayShot");
  register_type<Explosion, Projectile>("Explosion");
}

void install_weapon_systems(Engine& engine) {
  if (!engine.system<TargetFinder>()) engine.add_system(std::make_unique<TargetFinder>(engine));
  if (!engine.system<ObjectPool>()) engine.add_system(std::make_unique<ObjectPool>(engine));
}

}  // namespace mm
