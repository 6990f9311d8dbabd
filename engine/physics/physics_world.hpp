#pragma once
// The physics service: rigid bodies, triggers, ray casts and raycast vehicles in one world,
// stepped at a fixed rate by the engine. Bodies are named by generation-checked ids that carry
// a 64-bit user value (the engine stores the owning collider's handle there). Events are
// collected during step() and read afterwards; no user code ever runs inside the step.
// Units: metres, seconds, kilograms, newtons. Y is up, a body's local +Z is its forward.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace mm {

// A default id names nothing. operator bool says the id was issued, not that it is still alive:
// ask PhysicsWorld::valid for that. An id whose body was destroyed never matches a new body.
template <class Tag>
struct PhysicsId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 is never issued
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(PhysicsId, PhysicsId) = default;
};
using BodyId = PhysicsId<struct BodyTag>;
using VehicleId = PhysicsId<struct VehicleTag>;

inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

struct ShapeDef {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 half_extents{0.5f};  // Box
  float radius = 0.5f;           // Sphere, Capsule
  float height = 2.0f;           // Capsule, along local Y, end to end (caps included)
  glm::vec3 center{0.0f};        // shape offset in body space; a dynamic body's centre of mass
  // Mesh: static or kinematic bodies only. Only its surface counts: a body wholly inside a
  // mesh trigger does not overlap it.
  std::vector<glm::vec3> vertices;     // Mesh, body space
  std::vector<std::uint32_t> indices;  // Mesh, three per triangle
};

struct BodyDef {
  ShapeDef shape;
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  // Baked into the shape at creation. A sphere's radius takes the largest axis, a capsule's
  // the larger of x and z.
  glm::vec3 scale{1.0f};
  float mass = 0.0f;             // kg; 0: static. A kinematic body keeps it for set_kinematic(false)
  bool kinematic = false;        // moved only by set_pose; pushes dynamic bodies, is not pushed
  bool trigger = false;          // no contact response; reports entries, never blocks rays
  bool freeze_rotation = false;  // dynamic bodies that must stay upright
  bool gravity = true;
  float friction = 0.5f;
  float restitution = 0.0f;
  float linear_damping = 0.0f;  // fraction of velocity lost per second, [0, 1]
  float angular_damping = 0.05f;
  // Layer bit(s) for collisions and rays. Two bodies meet when each one's layer is in the
  // other's collides_with.
  std::uint32_t layer = 1;
  std::uint32_t collides_with = kAllLayers;
  std::uint64_t user = 0;
};

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
};

struct TriggerEvent {
  BodyId trigger, other;
  std::uint64_t trigger_user = 0, other_user = 0;
};

// point: world space, where they touch most deeply. normal: unit, on b's surface, pointing
// toward a. impulse: the normal impulse the solver applied in that step (N s), all points summed.
struct ContactEvent {
  BodyId a, b;
  std::uint64_t a_user = 0, b_user = 0;
  glm::vec3 point{0.0f}, normal{0.0f};
  float impulse = 0.0f;
};

struct RayHit {
  BodyId body;
  std::uint64_t user = 0;
  glm::vec3 point{0.0f}, normal{0.0f};
  float distance = 0.0f;
};

struct WheelDef {
  glm::vec3 connection{0.0f};  // chassis body space, top of the suspension
  float radius = 0.35f;
  float suspension_rest_length = 0.3f;
  bool steering = false;  // front wheels
  bool driven = true;     // receives engine force
};

// Defaults suit a car of about 1200 kg with four wheels.
struct VehicleDef {
  std::vector<WheelDef> wheels;
  float engine_force = 4000.0f;         // N at full throttle, shared by the driven wheels
  float brake_force = 9000.0f;          // N at full brake, shared by all wheels
  float rolling_resistance = 150.0f;    // N braking a rolling vehicle with no throttle
  float max_steer_angle = 0.55f;        // rad at steer = +-1
  float suspension_stiffness = 30.0f;   // N per metre of compression per kg of chassis, per wheel
  float suspension_compression = 2.4f;  // damping while compressing, per kg of chassis (N s/m)
  float suspension_relaxation = 3.6f;   // damping while extending
  float friction_slip = 2.0f;           // tyre grip; higher slides less
  float roll_influence = 0.1f;          // 0 never rolls over, 1 is fully physical
};

struct WheelPose {
  glm::vec3 position{0.0f};        // wheel centre, world space
  glm::quat rotation{1, 0, 0, 0};  // chassis rotation, then steering, then spin
  bool in_contact = false;
};

class PhysicsWorld {
 public:
  static constexpr float kFixedStep = 0.02f;  // s; the engine steps at this rate

  explicit PhysicsWorld(glm::vec3 gravity = {0.0f, -9.81f, 0.0f});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void set_gravity(glm::vec3 gravity);
  glm::vec3 gravity() const;

  // Throws std::invalid_argument naming the field for a definition that cannot make a body
  // (non-positive sizes, a bad mesh, a dynamic mesh, negative mass, no layer bit, NaN).
  BodyId create_body(const BodyDef& def);

  // Every call below treats a stale or empty id the same way: it changes nothing, functions
  // returning bool return false, queries return the neutral value named beside them.
  bool valid(BodyId id) const;
  bool destroy_body(BodyId id);  // ends its overlaps silently and drops its pending events
  std::size_t body_count() const;

  // A disabled body neither collides, nor triggers, nor blocks rays; its overlaps end
  // silently and bodies resting on it wake up. Re-enabling reports overlaps afresh.
  bool set_enabled(BodyId id, bool enabled);
  bool enabled(BodyId id) const;  // false when stale

  // Places the body at once. Dynamic: velocity kept unless reset_velocity. Kinematic: it
  // travels there during the next step, pushing dynamic bodies in the way, unless
  // reset_velocity makes it a plain teleport. Static: the world follows it at once.
  bool set_pose(BodyId id, glm::vec3 position, glm::quat rotation, bool reset_velocity = false);
  Pose pose(BodyId id) const;           // identity at the origin when stale
  std::uint64_t user(BodyId id) const;  // 0 when stale

  // Forces act over the next step only; impulses change velocity at once. Enabled dynamic
  // bodies only: a disabled one would keep the force until it is enabled again.
  bool add_force(BodyId id, glm::vec3 force);
  bool add_force_at(BodyId id, glm::vec3 force, glm::vec3 world_point);
  bool add_impulse(BodyId id, glm::vec3 impulse);
  bool set_velocity(BodyId id, glm::vec3 velocity);
  bool set_angular_velocity(BodyId id, glm::vec3 radians_per_second);
  glm::vec3 velocity(BodyId id) const;  // zero when stale; a kinematic body's from its moves
  glm::vec3 angular_velocity(BodyId id) const;

  // Switches a body created with mass > 0 and a convex shape between dynamic and kinematic;
  // false for others. Overlaps carry over: switching alone reports nothing.
  bool set_kinematic(BodyId id, bool kinematic);
  // Stops (or lets again) the body's turning by contacts and forces; false for a stale id.
  bool set_freeze_rotation(BodyId id, bool freeze);
  bool freeze_rotation(BodyId id) const;
  bool kinematic(BodyId id) const;
  bool set_gravity_enabled(BodyId id, bool enabled);

  // One step of dt seconds (kFixedStep in the engine); replaces the event lists. dt <= 0 or
  // NaN does nothing.
  void step(float dt);

  // Overlaps that began in the last step, each once, ordered by the pair's lower body index,
  // then its higher one (so the same run gives the same order). A trigger reports every
  // non-trigger body it overlaps, static ones included; two triggers never report each other.
  // Spans stay readable until the next step; destroying or disabling a body removes its
  // events from later calls, not from a span already taken.
  std::span<const TriggerEvent> trigger_entries() const;
  // Pairs of solid bodies that began touching in the last step (at least one of them dynamic;
  // two static or kinematic bodies never touch), same order and lifetime as above.
  std::span<const ContactEvent> contact_entries() const;

  // Nearest hit along dir (need not be unit) within max_distance, on bodies whose layer is in
  // layer_mask. Triggers and disabled bodies never block rays. nullopt for a zero direction.
  std::optional<RayHit> ray_cast(glm::vec3 from, glm::vec3 dir, float max_distance,
                                 std::uint32_t layer_mask = kAllLayers, BodyId ignore = {}) const;

  // A raycast vehicle on a dynamic chassis (one per chassis). Wheels hang along -Y of the
  // chassis; the chassis's +Z is forward. Throws std::invalid_argument for a stale, static,
  // kinematic or trigger chassis, a chassis that already has one, no wheels or bad values.
  // It is disabled and enabled with its chassis and destroyed with it.
  VehicleId create_vehicle(BodyId chassis, const VehicleDef& def);
  bool valid(VehicleId id) const;
  bool destroy_vehicle(VehicleId id);
  // throttle in [-1, 1] (negative drives backwards), brake in [0, 1], steer in [-1, 1]
  // (positive turns toward the chassis's +X). Out-of-range values are clamped. A driven wheel
  // under throttle does not brake; with no throttle and no brake, rolling_resistance acts.
  bool set_vehicle_controls(VehicleId id, float throttle, float brake, float steer);
  float vehicle_speed(VehicleId id) const;  // m/s along the chassis's forward; 0 when stale
  // As of the last step or set_pose of the chassis, in WheelDef order; empty when stale.
  std::span<const WheelPose> wheel_poses(VehicleId id) const;

  struct Impl;  // engine/physics/world_impl.hpp

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace mm
