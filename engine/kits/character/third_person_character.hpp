#pragma once
// ThirdPersonCharacter: a walking character on a physics body, free of root motion. It sits
// on an object with a Rigidbody and a CapsuleCollider, the object's origin at the feet:
//
//   {"name": "ThirdPesonPlayer", "tag": "Player", "components": [
//     {"type": "Rigidbody", "mass": 80, "freezeRotation": true},
//     {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
//     {"type": "ThirdPersonCharacter", "move_speed": 4, "ground_check_distance": 0.3},
//     {"type": "ThirdPersonUserControl", "cam": "Rig/Camera"}]}
//
// Move(move, crouch, jump) is a request in world space; move and crouch hold until the next
// Move, a jump is used by the next movement step. Each physics step runs one movement step:
//   1. ground check: a ray straight down from 0.1 m above the position over
//      ground_check_distance (0.01 m while rising after a jump, so a jump can leave the
//      ground), ignoring the character's own collider and every trigger; it sets grounded()
//      and ground_normal() (straight up in the air), then calls on_ground_check();
//   2. turn toward the horizontal move direction at turn_speed;
//   3. horizontal velocity := move * move_speed (times crouch_speed while crouching); the
//      vertical velocity stays the physics' own (gravity);
//   4. a jump while grounded and not crouching sets the upward velocity to jump_power;
//   5. locomotion state on the Animator (on this object or a child), when it has it:
//      airborne_state in the air, walk_state while moving, grounded_state at rest.
// A state played by anyone else ("Kick", "Dive", "Death") is left to run: the kit drives the
// animator only while it is in none, or in one of its three locomotion states, so an action
// state should lead back to one of them through its "next". A character without an Animator
// just moves; one whose body is kinematic (or missing) skips the movement step.
//
// Extending it (the game registers its subclass as its own type, with this one as the base,
// so the scene settings below are the subclass's too):
//   class RobotCharacter : public ThirdPersonCharacter {
//     void on_ground_check(bool hit, const RaycastHit* ground) override { ...landing rule... }
//     void on_trigger_enter(Collider& other) override { ... }
//   };
//   register_type<RobotCharacter, ThirdPersonCharacter>("RobotCharacter");
// A subclass that overrides created(), start() or fixed_update() calls this class's version.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/audio/audio_source.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/physics/physics.hpp"

namespace mm {

class Animator;

class ThirdPersonCharacter : public Behaviour {
 public:
  // --- scene settings ---
  float move_speed = 4.0f;             // m/s at a full move (length 1)
  float turn_speed = 360.0f;           // deg/s toward the move direction
  float jump_power = 6.0f;             // m/s upward at take-off
  float ground_check_distance = 0.3f;  // metres the ground ray reaches below its start
  float crouch_speed = 0.5f;           // share of move_speed while crouching
  std::string grounded_state = "Grounded";
  std::string airborne_state = "Airborne";
  std::string walk_state = "Walk";
  Ref<AudioSource> jump_sound;  // optional: plays from its start at each take-off

  // The ray's start above the position (m); the check reaches down to this minus the distance.
  static constexpr float kRayLift = 0.1f;
  static constexpr float kRisingCheckDistance = 0.01f;  // m, while going up after a jump

  // World-space request; a move longer than 1 is shortened to 1. Non-finite values count as 0.
  void Move(glm::vec3 move, bool crouch, bool jump);
  // Plays a state of the character's Animator; nothing without one.
  void play_state(std::string_view state);
  void PlayState(const std::string& state) { play_state(state); }

  bool grounded() const { return grounded_; }
  glm::vec3 ground_normal() const { return ground_normal_; }
  bool crouching() const { return crouch_; }
  glm::vec3 requested_move() const { return move_; }
  // The Animator on this object or the first one in its children; null when none.
  Animator* animator();

  // One ground check, as the movement step makes it (the hook runs too).
  bool check_ground();

  void created() override;  // keeps the body upright: freezeRotation on
  void start() override;
  void fixed_update() override;
  void on_trigger_enter(Collider& other) override {}

  static void describe(TypeBuilder<ThirdPersonCharacter>& t);

 protected:
  // After every ground check; `ground` is the hit when `hit`, else null.
  virtual void on_ground_check(bool hit, const RaycastHit* ground) {}
  // The movement step's parts, in order; override one to change it.
  virtual void turn(glm::vec3 direction, float step);
  virtual void apply_velocity(Rigidbody& body, glm::vec3 move);
  virtual void update_animator();

  Rigidbody* body() const;
  Collider* own_collider() const;
  bool is_locomotion_state(std::string_view state) const;
  static glm::vec3 horizontal(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

  glm::vec3 move_{0.0f};
  bool crouch_ = false;
  bool jump_ = false;
  bool grounded_ = false;
  bool rising_ = false;  // took off and still going up
  glm::vec3 ground_normal_{0.0f, 1.0f, 0.0f};
  Ref<Animator> animator_;
};

}  // namespace mm
