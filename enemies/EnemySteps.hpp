#pragma once
// The steps the chasing and the wandering enemy share: the physics-step refresh of the player
// and the per-frame turns and fixed step. All of it runs for every enemy every frame, so it
// looks nothing up by name or tag (the target finder's "Player" list is taken once, at start)
// and allocates nothing.
#include <algorithm>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/kits/weapons/target_finder.hpp"
#include "engine/kits/weapons/weapon_controller.hpp"
#include "enemies/NearestTarget.hpp"

namespace mm::enemy_steps {

inline constexpr float kPlayerTurn = 0.1f;    // share of the turn toward the player per frame
inline constexpr float kStep = 0.05f;         // m per frame along the enemy's forward axis
inline constexpr float kTargetTurnRate = 10;  // 1/s: share of the engaged turn per second
inline constexpr float kEngageDistance = 40;  // m, horizontal: no walking at or inside this
inline constexpr double kTargetKeep = 3.0;    // s of game time a target is kept
inline constexpr float kFacingCone = 0.9f;    // dot product above which the enemy fires

// The finder's list for "Player". Its first answer for a new tag is an empty stand-in, so it
// is asked twice: the second answer is the list the finder refreshes once a frame.
inline const TargetList* player_list(Engine& engine) {
  targets_of(engine, "Player");
  return &targets_of(engine, "Player");
}

// player = the first object of the list that is still there and active; kept when there is
// none (the list is as of the start of the frame).
inline void refresh_player(Ref<SceneObject>& player, const TargetList* players) {
  if (!players) return;
  for (const Ref<SceneObject>& entry : *players) {
    SceneObject* o = entry.get();
    if (o && o->active_in_hierarchy()) {
      player = entry;
      return;
    }
  }
}

// The fixed per-frame turn toward the player in the horizontal plane (not scaled by time).
inline void turn_toward_player(SceneObject& self, glm::vec3 flat_offset) {
  self.set_rotation(glm::normalize(glm::slerp(self.rotation(), look_rotation(flat_offset), kPlayerTurn)));
}

// The engaged turn toward a point, keeping the height of the direction; a linear blend of
// the rotations by 10 x frame time (clamped to 1), so it stops while the game is paused.
inline void turn_toward_target(SceneObject& self, glm::vec3 target_position, float frame_time) {
  const glm::quat from = self.rotation();
  glm::quat to = look_rotation(target_position - self.position());
  if (glm::dot(from, to) < 0.0f) to = -to;  // the short way round
  const float t = std::clamp(kTargetTurnRate * frame_time, 0.0f, 1.0f);
  self.set_rotation(glm::normalize(glm::lerp(from, to, t)));
}

inline void step_forward(SceneObject& self) { self.set_position(self.position() + self.forward() * kStep); }

// One frame of the chase, the same for the chasing and the wandering enemy but for the
// distance (m, straight line) at or beyond which the player is ignored:
//   turn toward the player (horizontal); farther than 40 m (horizontal): step and "Walk";
//   else search when there is no target, or turn toward it, fire while facing it (weapon
//   controller present) with "Attack", and drop it 3 s after it was taken.
template <class Enemy>
void chase_frame(Enemy& e, float notice_distance) {
  SceneObject* const pl = e.player.get();
  if (!pl) return;
  SceneObject& self = e.object();
  const glm::vec3 p = pl->position() - self.position();
  if (glm::length(p) >= notice_distance) return;
  const glm::vec3 f(p.x, 0.0f, p.z);
  turn_toward_player(self, f);
  if (glm::length(f) > kEngageDistance) {
    step_forward(self);
    if (Animator* a = e.anim.get()) a->play("Walk");
    return;
  }
  SceneObject* const t = e.target.get();
  if (!t) {
    nearest_target_search(e);
    return;
  }
  turn_toward_target(self, t->position(), e.time().deltaf());
  const glm::vec3 to_target = t->position() - self.position();
  const float length = glm::length(to_target);
  WeaponController* const w = e.weapon.get();
  if (w && length > 0.0f && glm::dot(to_target / length, self.forward()) > kFacingCone) {
    w->LaunchWeapon(e.indexWeapon);
    if (Animator* a = e.anim.get()) a->play("Attack");
  }
  if (e.time().time > static_cast<double>(e.timeAIattack) + kTargetKeep) e.target.reset();
}

}  // namespace mm::enemy_steps
