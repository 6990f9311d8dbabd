#pragma once
// HelicopterController: flies a helicopter on a dynamic body (a Rigidbody and a collider on
// its own object), with forces and torques in its physics step.
//
// Controls, from the helicopter control set: held keys "Up"/"Down" (or axis "Lift") climb and
// sink at up to climb_speed; axis "Vertical" pitches the nose down to fly forward, axis
// "Horizontal" banks toward +X; held keys "YawRight"/"YawLeft" (or axis "Yaw") turn about the
// vertical, positive toward +X. When the lift input ends it stops climbing or sinking and then
// holds the height where it stopped (or where code placed it); tilt springs back to level and
// the turn stops.
//
// The engine spools up over spool_up_time after the helicopter becomes live; thrust and the
// rotors' spin follow its power. The engine sound is kept looping while it flies, its pitch
// rising with power and climb.
//
// Trigger entries reach on_trigger_enter, which does nothing here: a game derives its own
// reactions (score, pickups) from this class.
#include "engine/audio/audio_source.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"
#include "engine/physics/physics_world.hpp"

namespace mm {

class Collider;

struct FlightInput {
  float lift = 0.0f;   // -1..1, up positive
  float pitch = 0.0f;  // -1..1, forward positive
  float roll = 0.0f;   // -1..1, toward +X positive
  float yaw = 0.0f;    // -1..1, toward +X positive
};

class HelicopterController : public Behaviour {
 public:
  float climb_speed = 6.0f;          // m/s at full lift
  float max_tilt = 25.0f;            // degrees of pitch and of bank at full stick
  float yaw_speed = 90.0f;           // deg/s at full yaw
  float horizontal_drag = 0.4f;      // 1/s: share of horizontal speed the air takes away
  float spool_up_time = 2.0f;        // s from standstill to full power
  float main_rotor_speed = 1080.0f;  // deg/s at full power, about the rotor's local +Y
  float tail_rotor_speed = 1800.0f;  // deg/s at full power, about the rotor's local +X
  Ref<SceneObject> main_rotor;
  Ref<SceneObject> tail_rotor;
  Ref<AudioSource> engine_sound;

  float engine_power() const { return power_; }  // 0..1
  float hold_height() const { return hold_y_; }  // m: the height held with no lift input
  FlightInput read_input() const;

  void on_enable() override;
  void fixed_update() override;
  void update() override;
  void on_trigger_enter(Collider& other) override {}

  static void describe(TypeBuilder<HelicopterController>& t);

 private:
  Collider* body_collider() const;
  void fly(PhysicsWorld& w, BodyId body, const Collider& col, const FlightInput& in);
  glm::vec3 vertical_force(glm::vec3 velocity, float mass, float g, const FlightInput& in);
  glm::vec3 angular_acceleration(glm::quat rotation, glm::vec3 spin, const FlightInput& in) const;
  void follow_sound(const FlightInput& in);

  float power_ = 0.0f;
  float hold_y_ = 0.0f;
  bool holding_ = false;   // hold_y_ is set
  bool settling_ = false;  // lift input ended: braking the climb before holding
  bool reported_no_body_ = false;
};

}  // namespace mm
