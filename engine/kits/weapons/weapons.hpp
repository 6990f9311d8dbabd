#pragma once
// The weapon kit: weapon controllers with ordered launchers, projectiles that report hits with
// "ApplyDamage", a target finder by tag and an object pool.
//
//   damage.hpp             DamagePack, apply_damage
//   weapon_controller.hpp  WeaponController (fire launcher i / the current weapon)
//   weapon_launcher.hpp    WeaponLauncher (rate, rounds, reload, spread, aiming)
//   projectiles.hpp        Bullet, Missile, RayShot, Explosion
//   target_finder.hpp      TargetFinder, targets_of, nearest_target
//   object_pool.hpp        ObjectPool, Poolable, spawn_object, retire_object
//
// Everything counts game time: while the time scale is 0 launchers refuse, bullets stand,
// reloads and lifetimes hold.
namespace mm {

class Engine;

// Registers DamagePack, WeaponController, WeaponLauncher, the projectiles and Poolable.
// Safe to call twice.
void register_weapons_types();
// Adds the kit's engine systems, TargetFinder and ObjectPool, unless the engine has them.
void install_weapon_systems(Engine& engine);

}  // namespace mm
