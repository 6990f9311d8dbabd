#pragma once
// VehicleDriver: drives a car or a bus on the physics service's raycast vehicle. It sits on the
// vehicle's root object, which carries the chassis body (a Rigidbody and a BoxCollider):
//
//   {"name": "Car", "components": [
//     {"type": "Rigidbody", "mass": 1200}, {"type": "BoxCollider", "size": [1.8, 0.7, 4.2]},
//     {"type": "VehicleDriver", "top_speed": 40, "chassis": "Car/Chassis",
//      "wheel_colliders": "Car/WheelColliders"}],
//    "children": [{"name": "Chassis", ...}, {"name": "WheelColliders", "children": [wheels]},
//                 {"name": "All Audio Sources", "children": [seven AudioSources]}]}
//
// Wheels come from the "wheels" list, or when it is empty from the VehicleWheel components
// under the vehicle (vehicle_wheel.hpp). Controls, from the vehicle control set: axis
// "Vertical" is throttle (negative brakes while rolling forward, then reverses), axis
// "Horizontal" steers (positive toward the chassis's +X), held key "Brake" brakes with full
// force, key "Horn" sounds the horn.
//
// The two sub-objects the game switches:
// - wheel_colliders inactive: the raycast vehicle is taken off the body, so no wheel
//   touches the ground (no spring, drive, brake or steering forces) and the chassis rests on
//   its own box; it comes back, rebuilt from the wheels, when the object is active again.
// - chassis inactive: only the visible body goes; the collision box stays on the root, so
//   the vehicle still collides, rolls and sounds as before.
// Either reference may be empty: the vehicle then always has wheels.
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/kits/vehicles/vehicle_sounds.hpp"
#include "engine/kits/vehicles/vehicle_wheel.hpp"
#include "engine/physics/physics_world.hpp"

namespace mm {

class Collider;
class PhysicsWorld;

class VehicleDriver : public Behaviour {
 public:
  std::vector<VehicleWheelSetup> wheels;
  float engine_force = 4000.0f;        // N at full throttle, shared by the driven wheels
  float brake_force = 9000.0f;         // N at full brake, shared by all wheels
  float max_steer_angle = 30.0f;       // degrees at full steer
  float top_speed = 40.0f;             // m/s forward; the engine stops pushing above it
  float reverse_speed = 8.0f;          // m/s backward
  float suspension_stiffness = 30.0f;  // N per metre of compression per kg of chassis, per wheel
  float grip = 2.0f;                   // tyre friction; higher slides less
  float crash_impulse = 3000.0f;       // N s: a collision harder than this plays the crash sound
  Ref<SceneObject> chassis;
  Ref<SceneObject> wheel_colliders;

  // m/s along the chassis's forward (negative backwards), as of the last physics step.
  float speed() const { return speed_; }
  float speed_kmh() const;            // unsigned, for the speedometer
  int gear() const { return gear_; }  // 1..5 forward, -1 reverse
  bool has_wheels() const;            // the raycast vehicle is on the body now
  const VehicleSounds& sounds() const { return sounds_; }

  void start() override;
  void on_disable() override;
  void fixed_update() override;
  void update() override;
  void on_collision_enter(const Collision& collision) override;

  static void describe(TypeBuilder<VehicleDriver>& t);

 private:
  struct Controls {
    float throttle = 0.0f, brake = 0.0f, steer = 0.0f;
  };
  Collider* chassis_collider() const;
  PhysicsWorld* world() const;
  bool wheels_wanted() const;
  bool sync_vehicle(PhysicsWorld& w, BodyId body);
  VehicleDef vehicle_def() const;
  std::string bad_setting() const;  // empty when every setting is usable
  Controls read_controls() const;
  void follow_sounds(PhysicsWorld& w, BodyId body, const Controls& c);
  void place_wheel_visuals();
  void drop_vehicle();

  std::vector<VehicleWheelSetup> built_wheels_;  // the wheels of the vehicle on the body
  VehicleId vehicle_;
  BodyId vehicle_body_;  // the body vehicle_ was made on: a re-made body needs a new one
  BodyId failed_body_;   // the body whose vehicle could not be made (reported once)
  bool reported_no_body_ = false;
  VehicleSounds sounds_;
  float speed_ = 0.0f;
  int gear_ = 1;
};

}  // namespace mm
