/*
 * Drives a physics body from stored move requests. Move() only records what is wanted;
 * fixed_update() carries it out in a fixed order: ground check, turn, velocity, animation. The
 * order matters because the jump test reads the grounded flag that the check has just set, and a
 * take-off clears it again before the animation state is chosen. The rising flag carries a jump
 * over into later steps, shortening the ground ray until the body stops going up.
 */
#include "engine/kits/character/third_person_character.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Heading about +Y in radians: 0 along +Z, positive toward +X.
float heading_of(glm::vec3 direction) { return std::atan2(direction.x, direction.z); }

// The signed difference b - a wrapped into (-pi, pi].
float angle_between(float a, float b) {
  // Takes the short way round: from 170 to -170 degrees the raw difference is -340, which becomes
  // +20.
  float d = std::remainder(b - a, 2.0f * glm::pi<float>());
  return d <= -glm::pi<float>() ? d + 2.0f * glm::pi<float>() : d;
}

}  // namespace

void ThirdPersonCharacter::Move(glm::vec3 move, bool crouch, bool jump) {
  // Must come before the length test, since a NaN length would pass it and reach the body's
  // velocity.
  if (!finite(move)) move = glm::vec3(0.0f);
  float length = glm::length(move);
  move_ = length > 1.0f ? move / length : move;
  crouch_ = crouch;
  // Jump requests accumulate until a movement step clears them, so a later Move() without a jump
  // does not cancel one made earlier in the same interval.
  jump_ = jump_ || jump;
}

void ThirdPersonCharacter::play_state(std::string_view state) {
  if (Animator* a = animator()) a->play(state);
}

Animator* ThirdPersonCharacter::animator() {
  // The found Animator is kept in a handle; the search repeats while that handle is empty.
  if (!animator_) animator_ = object().get_component_in_children<Animator>();
  return animator_.get();
}

Rigidbody* ThirdPersonCharacter::body() const { return object().get_component<Rigidbody>(); }

Collider* ThirdPersonCharacter::own_collider() const { return object().get_component<Collider>(); }

void ThirdPersonCharacter::created() {
  // Physics must not tip the body over, because turn() is what sets the heading.
  if (Rigidbody* rb = body()) rb->freezeRotation = true;
}

void ThirdPersonCharacter::start() {
  if (!body() || !own_collider()) {
    log().errorf("{}: ThirdPersonCharacter needs a Rigidbody and a collider on its object; it will not move",
                 object().path());
  }
}

bool ThirdPersonCharacter::check_ground() {
  std::optional<RaycastHit> hit;
  if (PhysicsSystem* physics = physics_of(engine())) {
    // While rising the ray ends 0.09 m above the feet, so the floor just left is not found. With
    // the default 0.3 it reaches 0.2 m below them.
    float reach = rising_ ? kRisingCheckDistance : ground_check_distance;
    glm::vec3 from = object().position() + glm::vec3(0.0f, kRayLift, 0.0f);
    if (reach > 0.0f) hit = physics->raycast(from, {0.0f, -1.0f, 0.0f}, reach, kAllLayers, own_collider());
  }
  grounded_ = hit.has_value();
  ground_normal_ = hit ? hit->normal : glm::vec3(0.0f, 1.0f, 0.0f);
  // The hook also runs on a miss, or without a PhysicsSystem, with false and null.
  on_ground_check(grounded_, hit ? &*hit : nullptr);
  return grounded_;
}

void ThirdPersonCharacter::fixed_update() {
  Rigidbody* rb = body();
  if (!rb || rb->isKinematic()) {
    // Drops the request, so a jump asked for while the body is kinematic does not fire when it
    // becomes dynamic again.
    jump_ = false;
    return;
  }
  // Done before the ground check, so the step in which the climb ends already uses the full ray
  // and can land.
  if (rising_ && rb->velocity().y <= 0.0f) rising_ = false;
  check_ground();
  turn(horizontal(move_), Time::kFixedStep);
  apply_velocity(*rb, move_);
  update_animator();
  jump_ = false;
}

void ThirdPersonCharacter::turn(glm::vec3 direction, float step) {
  if (glm::length(direction) < 1e-4f) return;
  float current = heading_of(object().forward());
  float wanted = heading_of(direction);
  float diff = angle_between(current, wanted);
  // At 360 degrees per second and a step of 0.02 s, this allows 7.2 degrees.
  float most = glm::radians(std::max(0.0f, turn_speed)) * step;
  float next = current + std::clamp(diff, -most, most);
  // Sets a pure heading about +Y, which discards any tilt the object had.
  object().set_rotation(glm::angleAxis(next, glm::vec3(0.0f, 1.0f, 0.0f)));
}

void ThirdPersonCharacter::apply_velocity(Rigidbody& rb, glm::vec3 move) {
  float speed = move_speed * (crouch_ ? crouch_speed : 1.0f);
  glm::vec3 v = rb.velocity();
  glm::vec3 h = horizontal(move) * speed;
  // Only x and z are replaced, so gravity keeps acting on y. A half-length move while crouching
  // gives 4 * 0.5 * 0.5 = 1 m/s with the defaults.
  v.x = h.x;
  v.z = h.z;
  if (jump_ && grounded_ && !crouch_) {
    v.y = jump_power;
    // Leaving the ground here lets update_animator() pick the airborne state in this same step,
    // and rising_ keeps the next check from grounding the body at once.
    grounded_ = false;
    rising_ = true;
    if (AudioSource* s = jump_sound.get(); s && s->live()) s->Play();
  }
  rb.set_velocity(v);
}

bool ThirdPersonCharacter::is_locomotion_state(std::string_view state) const {
  return state == grounded_state || state == airborne_state || state == walk_state;
}

void ThirdPersonCharacter::update_animator() {
  Animator* a = animator();
  if (!a) return;
  const std::string& now = a->current_state();
  if (!now.empty() && !is_locomotion_state(now)) return;  // an action state runs its course
  const std::string& wanted = !grounded_                               ? airborne_state
                              : glm::length(horizontal(move_)) > 0.05f ? walk_state
                                                                       : grounded_state;
  // Playing only on a change keeps a running state from being started again each step.
  if (wanted != now && a->has_state(wanted)) a->play(wanted);
}

void ThirdPersonCharacter::describe(TypeBuilder<ThirdPersonCharacter>& t) {
  t.field("move_speed", &ThirdPersonCharacter::move_speed)
      .field("turn_speed", &ThirdPersonCharacter::turn_speed)
      .field("jump_power", &ThirdPersonCharacter::jump_power)
      .field("ground_check_distance", &ThirdPersonCharacter::ground_check_distance)
      .field("crouch_speed", &ThirdPersonCharacter::crouch_speed)
      .field("grounded_state", &ThirdPersonCharacter::grounded_state)
      .field("airborne_state", &ThirdPersonCharacter::airborne_state)
      .field("walk_state", &ThirdPersonCharacter::walk_state)
      .field("jump_sound", &ThirdPersonCharacter::jump_sound)
      .op("PlayState", &ThirdPersonCharacter::PlayState);
}

}  // namespace mm
