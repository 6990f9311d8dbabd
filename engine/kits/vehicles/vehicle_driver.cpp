/*
 * Drives a raycast vehicle built on the object's own body. Each fixed step finds that body,
 * measures speed_, turns the input into controls, builds or keeps the vehicle, sends it the
 * controls and then updates the sounds. speed_ has to be measured before the controls are read,
 * since it decides between braking and reversing. built_wheels_ ties the two kinds of step
 * together: the vehicle is made from it, and update uses the same order to place the wheel
 * visuals.
 */
#include "engine/kits/vehicles/vehicle_driver.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/physics.hpp"

namespace mm {
namespace {

constexpr int kGears = 5;
constexpr float kRollingForward = 1.0f;  // m/s: above it, pulling back brakes instead of reversing
constexpr float kSlideSpeed = 3.0f;      // m/s sideways: the tyres squeal
constexpr float kHardBrakeSpeed = 6.0f;  // m/s: braking hard above it squeals too

}  // namespace

void VehicleDriver::describe(TypeBuilder<VehicleDriver>& t) {
  t.field("wheels", &VehicleDriver::wheels)
      .field("engine_force", &VehicleDriver::engine_force)
      .field("brake_force", &VehicleDriver::brake_force)
      .field("max_steer_angle", &VehicleDriver::max_steer_angle)
      .field("top_speed", &VehicleDriver::top_speed)
      .field("reverse_speed", &VehicleDriver::reverse_speed)
      .field("suspension_stiffness", &VehicleDriver::suspension_stiffness)
      .field("grip", &VehicleDriver::grip)
      .field("crash_impulse", &VehicleDriver::crash_impulse)
      .field("chassis", &VehicleDriver::chassis)
      .field("wheel_colliders", &VehicleDriver::wheel_colliders);
}

// speed_ is signed, so the sign is dropped: 10 m/s forward or backward gives 36.
float VehicleDriver::speed_kmh() const { return std::abs(speed_) * 3.6f; }

// The first non-trigger collider on this very object counts, and only with a Rigidbody beside it;
// colliders on children are not searched.
Collider* VehicleDriver::chassis_collider() const {
  if (!object().get_component<Rigidbody>()) return nullptr;
  for (const auto& c : object().components())
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && !col->isTrigger) return col;
  return nullptr;
}

PhysicsWorld* VehicleDriver::world() const {
  PhysicsSystem* p = physics_of(engine());
  return p ? &p->world() : nullptr;
}

// With no wheel_colliders object the wheels are wanted; with one, deactivating it or a parent
// takes the vehicle off the body.
bool VehicleDriver::wheels_wanted() const {
  SceneObject* w = wheel_colliders.get();
  return !w || w->active_in_hierarchy();
}

bool VehicleDriver::has_wheels() const {
  PhysicsWorld* w = world();
  return w && w->valid(vehicle_);
}

void VehicleDriver::start() { sounds_.bind(object(), log()); }

void VehicleDriver::on_disable() {
  // A disabled driver leaves the vehicle rolling with no input.
  if (PhysicsWorld* w = world()) w->set_vehicle_controls(vehicle_, 0.0f, 0.0f, 0.0f);
}

// Reads built_wheels_, so sync_vehicle has to fill that first. The steering angle changes from
// degrees to radians.
VehicleDef VehicleDriver::vehicle_def() const {
  VehicleDef def;
  for (const auto& setup : built_wheels_) def.wheels.push_back(setup.def());
  def.engine_force = engine_force;
  def.brake_force = brake_force;
  def.max_steer_angle = glm::radians(max_steer_angle);
  def.suspension_stiffness = suspension_stiffness;
  def.friction_slip = grip;
  return def;
}

// Settings whose names or units differ from the physics service's, checked here so the
// message names the scene field.
std::string VehicleDriver::bad_setting() const {
  // Written as a negated range so that NaN, which fails both comparisons, is rejected as well.
  if (!(max_steer_angle >= 0.0f && max_steer_angle <= 80.0f))
    return fmt::format("max_steer_angle must be 0 to 80 degrees, got {}", max_steer_angle);
  if (!(grip >= 0.0f)) return fmt::format("grip must be zero or more, got {}", grip);
  return {};
}

void VehicleDriver::drop_vehicle() {
  if (PhysicsWorld* w = world()) w->destroy_vehicle(vehicle_);
  // Clearing the handle makes the next sync_vehicle build anew once the wheels are wanted again.
  vehicle_ = {};
}

// Keeps the raycast vehicle on the body while the wheels are wanted. Bodies are re-made when
// the vehicle is re-activated, so a vehicle made on an older body is made again.
bool VehicleDriver::sync_vehicle(PhysicsWorld& w, BodyId body) {
  if (!wheels_wanted()) {
    drop_vehicle();
    return false;
  }
  // The settings in vehicle_def are read only when a vehicle is made, so changing one has no
  // effect on a vehicle that is kept here.
  if (w.valid(vehicle_) && vehicle_body_ == body) return true;
  // A body that failed is not tried again, or the same error would be logged in every step; a body
  // with another id gets a new attempt.
  if (failed_body_ == body) return false;
  // Wheels listed in the scene win; the hierarchy is searched only when the list is empty.
  built_wheels_ = wheels.empty() ? wheels_under(object()) : wheels;
  if (std::string bad = bad_setting(); !bad.empty()) {
    failed_body_ = body;
    log().errorf("{}: VehicleDriver: {}", object().path(), bad);
    return false;
  }
  try {
    vehicle_ = w.create_vehicle(body, vehicle_def());
    vehicle_body_ = body;
    return true;
  } catch (const std::invalid_argument& e) {
    failed_body_ = body;
    vehicle_ = {};
    // An empty wheel list gets a message that says how to fill it; other causes pass on the
    // exception's text.
    if (built_wheels_.empty())
      log().errorf(
          "{}: VehicleDriver: no wheels: list them in 'wheels' or put VehicleWheel components under "
          "the vehicle",
          object().path());
    else log().errorf("{}: VehicleDriver: the vehicle cannot be built: {}", object().path(), e.what());
    return false;
  }
}

// Pulling back has two meanings. At 10 m/s a stick at -0.5 brakes with 0.5, while at 0.5 m/s it
// becomes a throttle of -0.5 and the vehicle reverses.
VehicleDriver::Controls VehicleDriver::read_controls() const {
  const TouchControls& in = touch_controls(engine());
  const float vertical = in.axis("Vertical");
  Controls c;
  c.steer = in.axis("Horizontal");
  c.brake = in.key_held("Brake") ? 1.0f : 0.0f;
  if (vertical > 0.0f) {
    // The limit cuts the throttle and not the speed itself, so a slope can still carry the vehicle
    // past top_speed.
    c.throttle = speed_ < top_speed ? vertical : 0.0f;
  } else if (vertical < 0.0f) {
    if (speed_ > kRollingForward) c.brake = std::max(c.brake, -vertical);
    else c.throttle = speed_ > -reverse_speed ? vertical : 0.0f;
  }
  if (c.brake > 0.0f) c.throttle = 0.0f;  // a driven wheel under throttle would not brake
  return c;
}

void VehicleDriver::fixed_update() {
  PhysicsWorld* w = world();
  Collider* col = chassis_collider();
  if (!w || !col || !w->valid(col->body())) {
    // The flag keeps this message from being repeated in every step.
    if (!reported_no_body_)
      log().errorf("{}: VehicleDriver: {}", object().path(),
                   w ? "needs a Rigidbody and a solid collider with a body on its own object"
                     : "no physics system is installed");
    reported_no_body_ = true;
    return;
  }
  const BodyId body = col->body();
  const Pose pose = w->pose(body);
  // Speed along the body's own +Z: negative when rolling backward, with sideways sliding left out.
  speed_ = glm::dot(w->velocity(body), pose.rotation * glm::vec3(0, 0, 1));
  const Controls c = read_controls();
  if (sync_vehicle(*w, body)) w->set_vehicle_controls(vehicle_, c.throttle, c.brake, c.steer);
  follow_sounds(*w, body, c);
}

void VehicleDriver::follow_sounds(PhysicsWorld& w, BodyId body, const Controls& c) {
  // A top_speed of zero or less gives a ratio of 0 instead of a division by zero.
  const float ratio = top_speed > 0.0f ? std::min(std::abs(speed_) / top_speed, 1.0f) : 0.0f;
  // The ratio is cut into five equal bands: 0.5 gives 1 + 2 = gear 3. A ratio of 1 would give gear
  // 6, which the min holds at 5. Backward faster than 0.5 m/s is gear -1.
  int gear = speed_ < -0.5f ? -1 : 1 + std::min(kGears - 1, static_cast<int>(ratio * kGears));
  VehicleSoundState s;
  s.speed_ratio = ratio;
  // Compared before gear_ is overwritten, or a change would never show.
  s.gear_changed = gear != gear_;
  gear_ = gear;
  bool grounded = false;
  for (const WheelPose& p : w.wheel_poses(vehicle_)) grounded = grounded || p.in_contact;
  const glm::vec3 side = w.pose(body).rotation * glm::vec3(1, 0, 0);
  const float sideways = std::abs(glm::dot(w.velocity(body), side));
  // Needs at least one wheel on the ground. Braking at 0.6 counts at 7 m/s but not at 5 m/s, where
  // only sideways speed above 3 m/s would.
  s.sliding = grounded && (sideways > kSlideSpeed || (c.brake > 0.5f && std::abs(speed_) > kHardBrakeSpeed));
  sounds_.follow(s);
}

void VehicleDriver::update() {
  // Comes before the pause check, so the visuals are placed while time stands still too.
  place_wheel_visuals();
  if (time().delta <= 0.0) return;  // paused: the horn waits too
  const TouchControls& in = touch_controls(engine());
  if (in.key_pressed("Horn")) sounds_.horn(true);
  if (in.key_released("Horn")) sounds_.horn(false);
}

void VehicleDriver::place_wheel_visuals() {
  PhysicsWorld* w = world();
  if (!w) return;
  auto poses = w->wheel_poses(vehicle_);
  // Pose i pairs with built_wheels_[i], the order in which vehicle_def listed them. Both sizes
  // bound the loop, and a wheel without a visual is skipped.
  for (std::size_t i = 0; i < poses.size() && i < built_wheels_.size(); ++i)
    if (SceneObject* v = built_wheels_[i].visual.get()) v->set_pose(poses[i].position, poses[i].rotation);
}

void VehicleDriver::on_collision_enter(const Collision& collision) {
  if (collision.impulse > crash_impulse) sounds_.crash();
}

}  // namespace mm
