/*
 * Decides whether a requested shot may leave, then sends it. try_shoot() settles a due reload,
 * applies the limits of time, frame and rounds, calls fire(), and only afterwards takes the round
 * and sets the next allowed time. fire() picks owner and target and launches flash and projectile
 * with the same LaunchInfo. A reload is a deadline in game time, which finish_reload() checks from
 * update() and try_shoot().
 */
#include "engine/kits/weapons/weapon_launcher.hpp"

#include <algorithm>

#include "engine/core/math.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"
#include "engine/kits/weapons/projectiles.hpp"
#include "engine/kits/weapons/target_finder.hpp"
#include "engine/kits/weapons/weapon_controller.hpp"

namespace mm {

namespace {
// Ten steps of 0.1 s sum to just under 1.0, so without the slack a shot due at 1.0 would wait one
// more frame.
constexpr double kTimeSlack = 1e-9;  // s: frame times summed in doubles land a hair early
}

void WeaponLauncher::start() {
  // A finder answers a tag's first request empty: ask now, so the first shot can aim.
  for (const std::string& tag : target_tag) targets_of(engine(), tag);
  if (projectile.empty() && muzzle_flash.empty())
    log().warningf("{}: WeaponLauncher has neither a projectile nor a muzzle flash: its shots show nothing",
                   object().path());
}

bool WeaponLauncher::try_shoot() {
  if (!live() || time().time_scale <= 0.0) return false;
  // Done here too, so a reload that has come due does not cost this request when the shot is asked
  // for before update() runs.
  finish_reload();
  const double now = time().time;
  if (reloading_ || shot_frame_ == time().frame || now + kTimeSlack < next_shot_) return false;
  if (ammo == 0) {
    if (auto_reload) Reload();
    return false;
  }
  fire();
  // A negative count means unlimited and is never decremented. Going from 1 to 0 starts the reload
  // at once, not at the next refused request.
  if (ammo > 0 && --ammo == 0 && auto_reload) Reload();
  // Counted from now, not from the previous due time, so a late frame leads to no catch-up burst.
  // A rate of 5 gives 0.2 s; at 0 the time test no longer holds anything back and shot_frame_
  // alone keeps it to one shot per frame.
  next_shot_ = now + (fire_rate > 0.0f ? 1.0 / fire_rate : 0.0);
  shot_frame_ = time().frame;
  ++shots_;
  return true;
}

void WeaponLauncher::fire() {
  SceneObject& muzzle = object();
  const glm::vec3 position = muzzle.position();
  LaunchInfo info{Ref<SceneObject>(owner()), {}};
  if (!target_tag.empty()) info.target = nearest_target(engine(), target_tag, position, aim_range);
  glm::quat rotation = aim(position, muzzle.rotation(), info.target.get());
  if (!muzzle_flash.empty()) spawn_launched(engine(), muzzle_flash, position, muzzle.rotation(), info, &muzzle);
  if (!projectile.empty()) spawn_launched(engine(), projectile, position, rotation, info);
  if (AudioSource* s = sound.get(); s && s->live()) s->Play();
}

glm::quat WeaponLauncher::aim(glm::vec3 muzzle, glm::quat rotation, SceneObject* target) {
  if (aim_at_target && target && glm::length(target->position() - muzzle) > 1e-4f)
    rotation = look_rotation(target->position() - muzzle);
  if (spread > 0.0f) {
    float pitch = random().range(-spread, spread);
    float yaw = random().range(-spread, spread);
    // Multiplying on the right turns the shot about its own axes, so the spread stays centred on
    // the aimed direction.
    rotation = rotation * quat_from_euler_degrees({pitch, yaw, 0.0f});
  }
  return rotation;
}

void WeaponLauncher::Reload() {
  if (reloading_ || ammo < 0 || ammo_max <= 0 || ammo >= ammo_max) return;
  reloading_ = true;
  reload_done_ = time().time + std::max(0.0f, reload_time);
}

void WeaponLauncher::finish_reload() {
  if (!reloading_ || time().time + kTimeSlack < reload_done_) return;
  reloading_ = false;
  ammo = ammo_max;
}

SceneObject& WeaponLauncher::owner() const {
  for (SceneObject* o = &object(); o; o = o->parent())
    if (o->get_component<WeaponController>()) return *o;
  return object();
}

void WeaponLauncher::describe(TypeBuilder<WeaponLauncher>& t) {
  t.field("fire_rate", &WeaponLauncher::fire_rate)
      .field("ammo", &WeaponLauncher::ammo)
      .field("ammo_max", &WeaponLauncher::ammo_max)
      .field("reload_time", &WeaponLauncher::reload_time)
      .field("auto_reload", &WeaponLauncher::auto_reload)
      .field("spread", &WeaponLauncher::spread)
      .field("projectile", &WeaponLauncher::projectile)
      .field("muzzle_flash", &WeaponLauncher::muzzle_flash)
      .field("target_tag", &WeaponLauncher::target_tag)
      .field("aim_at_target", &WeaponLauncher::aim_at_target)
      .field("aim_range", &WeaponLauncher::aim_range)
      .field("sound", &WeaponLauncher::sound)
      .op("Shoot", &WeaponLauncher::Shoot)
      .op("Reload", &WeaponLauncher::Reload);
}

}  // namespace mm
