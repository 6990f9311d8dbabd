#pragma once
// A launcher: one gun, missile rack or ray weapon, on the object its shots leave from (the
// muzzle: shots leave from its position along its +Z). Shoot() is a request: a launcher asked
// every frame, or twice a frame, fires at its own rate until its rounds run out.
//
// A request is refused (does nothing) when the launcher is not live, the game is paused (time
// scale 0), it already fired this frame, less than 1 / fire_rate seconds of game time have
// passed since its last shot, it is reloading, or it has no round left. The game's fire step
// runs every frame whatever the time scale, so a paused game fires nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/data/template.hpp"

namespace mm {

class WeaponLauncher : public Behaviour {
 public:
  float fire_rate = 5.0f;               // shots per second; 0 or less: one per frame at most
  int ammo = -1;                        // rounds left; -1: unlimited
  int ammo_max = -1;                    // rounds after a reload; 0 or less: no reloads
  float reload_time = 1.0f;             // seconds of game time
  bool auto_reload = true;              // reloads by itself once the last round has left
  float spread = 0.0f;                  // degrees: each shot turns by up to this, up or down and sideways
  Template projectile;                  // copied at the muzzle for each shot; its projectiles are launched
  Template muzzle_flash;                // copied as a child of the muzzle for each shot
  std::vector<std::string> target_tag;  // tags of what it aims at; the target goes to missiles
  bool aim_at_target = false;           // turn each shot toward the nearest target
  float aim_range = 300.0f;             // metres: targets farther away are not taken
  Ref<AudioSource> sound;               // played from the start with each shot

  // True when a shot left.
  bool try_shoot();
  void Shoot() { try_shoot(); }
  // Starts a reload unless one runs, ammunition is unlimited, the rounds are full or
  // ammo_max allows none.
  void Reload();
  bool reloading() const { return reloading_; }
  int shots_fired() const { return shots_; }
  // The object shots are fired for: the nearest object up the hierarchy (itself included)
  // with a WeaponController, else its own.
  SceneObject& owner() const;

  void start() override;
  void update() override { finish_reload(); }
  static void describe(TypeBuilder<WeaponLauncher>& t);

 private:
  void finish_reload();
  void fire();
  glm::quat aim(glm::vec3 muzzle, glm::quat rotation, SceneObject* target);

  double next_shot_ = -1.0e30;  // game time of the next allowed shot, s
  double reload_done_ = 0.0;
  std::uint64_t shot_frame_ = UINT64_MAX;
  bool reloading_ = false;
  int shots_ = 0;
};

}  // namespace mm
