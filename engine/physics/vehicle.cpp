// Raycast vehicles: Bullet's btRaycastVehicle on a dynamic chassis, driven by three controls.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "engine/physics/world_impl.hpp"

namespace mm {
namespace {

// Throws std::invalid_argument, the error the header promises for create_vehicle. Being
// [[noreturn]], it lets callers use a pointer straight after the check that guards it.
[[noreturn]] void fail(const std::string& what) { throw std::invalid_argument("create_vehicle: " + what); }

// T is a template so that a bad number is printed as it is, while a vector can pass a text in its
// place. A radius of -1 on the third wheel reads "VehicleDef.wheels[2].radius must be positive,
// got -1".
template <class T>
[[noreturn]] void fail_field(const std::string& field, const char* expected, T got) {
  std::ostringstream s;
  s << "VehicleDef." << field << " must be " << expected << ", got " << got;
  fail(s.str());
}

// NaN compares false with everything, so v < 0 alone would let it through.
void check_non_negative(const char* field, float v) {
  if (!std::isfinite(v) || v < 0) fail_field(field, "zero or more", v);
}

// Runs before create_vehicle builds or registers anything, so a throw from here leaves the world
// as it was.
void check(const VehicleDef& d) {
  if (d.wheels.empty()) fail("VehicleDef.wheels is empty; a vehicle needs at least one wheel");
  for (std::size_t i = 0; i < d.wheels.size(); ++i) {
    const WheelDef& w = d.wheels[i];
    std::string at = "wheels[" + std::to_string(i) + "].";
    if (!finite(w.connection)) fail_field(at + "connection", "finite", "a NaN or infinity");
    if (!std::isfinite(w.radius) || w.radius <= 0) fail_field(at + "radius", "positive", w.radius);
    if (!std::isfinite(w.suspension_rest_length) || w.suspension_rest_length < 0)
      fail_field(at + "suspension_rest_length", "zero or more", w.suspension_rest_length);
  }
  check_non_negative("engine_force", d.engine_force);
  check_non_negative("brake_force", d.brake_force);
  check_non_negative("rolling_resistance", d.rolling_resistance);
  check_non_negative("suspension_stiffness", d.suspension_stiffness);
  check_non_negative("suspension_compression", d.suspension_compression);
  check_non_negative("suspension_relaxation", d.suspension_relaxation);
  check_non_negative("friction_slip", d.friction_slip);
  check_non_negative("roll_influence", d.roll_influence);
  // 1.5 rad is about 86 degrees, which keeps a steered wheel short of a quarter turn.
  if (!std::isfinite(d.max_steer_angle) || d.max_steer_angle < 0 || d.max_steer_angle >= 1.5f)
    fail_field("max_steer_angle", "in [0, 1.5) radians", d.max_steer_angle);
}

// Call once per vehicle: it appends wheels and counts driven ones. Bullet's wheel indices then
// match WheelDef order, which the controls and wheel_poses rely on. Subtracting the chassis's
// offset takes connection from body space to the frame of the Bullet body.
void add_wheels(VehicleRecord& v, const BodyRecord& chassis) {
  for (const WheelDef& w : v.def.wheels) {
    // Wheels hang along -Y and roll about -X, so Bullet's forward is the chassis's +Z.
    btWheelInfo& info =
        v.vehicle->addWheel(to_bt(w.connection - chassis.offset), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                            w.suspension_rest_length, w.radius, v.tuning, w.steering);
    // Bullet wants centimetres here: a rest length of 0.3 m gives 30.
    info.m_maxSuspensionTravelCm = w.suspension_rest_length * 100.0f;  // may compress fully
    info.m_rollInfluence = v.def.roll_influence;
    // No ray has been cast yet, so the wheel starts fully extended.
    info.m_raycastInfo.m_suspensionLength = w.suspension_rest_length;
    if (w.driven) ++v.driven_wheels;
  }
  v.wheels.resize(v.def.wheels.size());
}

}  // namespace

// Bullet calls this for each wheel during the step; null means the wheel is in the air. The
// chassis is left out so that a wheel cannot stand on its own car, and its collides_with serves as
// the layer mask.
void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  FilteredRay ray(from, to, chassis->collides_with, chassis->body.get());
  world->rayTest(from, to, ray);
  if (!ray.hasHit()) return nullptr;
  result.m_hitPointInWorld = ray.m_hitPointWorld;
  result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
  // Bullet turns the fraction into a suspension length. With rest length 0.3 and radius 0.35 the
  // ray is 0.65 m long; a hit at 0.8 is 0.52 m down, which leaves 0.17 m of suspension.
  result.m_distFraction = ray.m_closestHitFraction;
  return const_cast<btCollisionObject*>(ray.m_collisionObject);
}

VehicleId PhysicsWorld::create_vehicle(BodyId chassis, const VehicleDef& def) {
  BodyRecord* r = impl_->find(chassis);
  if (!r) fail("the chassis id names no live body");
  if (r->motion != Motion::Dynamic || r->trigger) fail("the chassis must be a dynamic, non-trigger body");
  if (impl_->vehicles.get(r->vehicle)) fail("the chassis already carries a vehicle");
  check(def);

  // On the heap because Bullet keeps the address of the raycaster inside the record, so the record
  // must not move while the vehicle exists.
  auto v = std::make_unique<VehicleRecord>();
  v->chassis = chassis;
  v->def = def;
  v->raycaster.world = &impl_->world;
  v->raycaster.chassis = r;
  v->tuning.m_suspensionStiffness = def.suspension_stiffness;
  v->tuning.m_suspensionCompression = def.suspension_compression;
  v->tuning.m_suspensionDamping = def.suspension_relaxation;
  v->tuning.m_frictionSlip = def.friction_slip;
  // Bullet caps each wheel's spring force (N); twice the whole weight leaves room for landings.
  v->tuning.m_maxSuspensionForce = 2.0f * r->mass * std::max(9.81f, glm::length(impl_->gravity));
  v->vehicle = std::make_unique<btRaycastVehicle>(v->tuning, r->body.get(), &v->raycaster);
  // Axis indices for right, up and forward: X, Y, Z.
  v->vehicle->setCoordinateSystem(0, 1, 2);
  add_wheels(*v, *r);

  // Taken before the move empties v; the record itself stays where it is.
  VehicleRecord& rec = *v;
  rec.id = impl_->vehicles.insert(std::move(v));
  r->vehicle = rec.id;
  // A disabled chassis is out of the world; add_to_world attaches the vehicle when the body comes
  // back.
  if (r->body->getBroadphaseHandle()) impl_->attach_vehicle(rec);
  // Makes wheel_poses usable before the first step.
  impl_->refresh_wheels(rec);
  return rec.id;
}

bool PhysicsWorld::valid(VehicleId id) const { return impl_->vehicles.get(id) != nullptr; }

bool PhysicsWorld::destroy_vehicle(VehicleId id) {
  VehicleRecord* v = impl_->vehicles.get(id);
  if (!v) return false;
  // The world holds a plain pointer to the action, so it must let go before the record is freed.
  impl_->detach_vehicle(*v);
  if (BodyRecord* r = impl_->find(v->chassis)) {
    r->vehicle = {};
    r->body->forceActivationState(ACTIVE_TAG);  // a plain body may sleep again
  }
  impl_->vehicles.remove(id);
  return true;
}

// The values are kept and applied at every step until replaced. NaN would pass through clamp, so a
// non-finite value rejects the whole call and the previous controls stay.
bool PhysicsWorld::set_vehicle_controls(VehicleId id, float throttle, float brake, float steer) {
  VehicleRecord* v = impl_->vehicles.get(id);
  if (!v || !std::isfinite(throttle) || !std::isfinite(brake) || !std::isfinite(steer)) return false;
  v->throttle = std::clamp(throttle, -1.0f, 1.0f);
  v->brake = std::clamp(brake, 0.0f, 1.0f);
  v->steer = std::clamp(steer, -1.0f, 1.0f);
  return true;
}

float PhysicsWorld::vehicle_speed(VehicleId id) const {
  const VehicleRecord* v = impl_->vehicles.get(id);
  const BodyRecord* r = v ? impl_->find(v->chassis) : nullptr;
  if (!r) return 0.0f;
  const btRigidBody& b = *r->body;
  // Column 2 of the basis is the chassis's +Z in world space. The result is negative in reverse,
  // and sideways sliding adds nothing.
  return b.getLinearVelocity().dot(b.getWorldTransform().getBasis().getColumn(2));
}

// The span views the vehicle's own list, which later steps overwrite in place; it must not outlive
// the vehicle.
std::span<const WheelPose> PhysicsWorld::wheel_poses(VehicleId id) const {
  const VehicleRecord* v = impl_->vehicles.get(id);
  return v ? std::span<const WheelPose>(v->wheels) : std::span<const WheelPose>();
}

// The in_world flag makes repeated calls harmless; adding the action twice would run the vehicle
// twice per step.
void PhysicsWorld::Impl::attach_vehicle(VehicleRecord& v) {
  if (v.in_world) return;
  world.addAction(v.vehicle.get());
  v.in_world = true;
  // The vehicle pushes its chassis from outside the solver, which does not wake a sleeper.
  if (BodyRecord* r = find(v.chassis)) r->body->forceActivationState(DISABLE_DEACTIVATION);
}

// Controls and wheels stay in the record, so a vehicle attached again carries on with its last
// controls.
void PhysicsWorld::Impl::detach_vehicle(VehicleRecord& v) {
  if (!v.in_world) return;
  world.removeAction(v.vehicle.get());
  v.in_world = false;
}

// Must run before stepSimulation, which consumes these values. At full throttle 4000 N over two
// driven wheels is 2000 N each; at full brake 9000 N over four wheels and a 0.02 s step is 45 N s
// each.
void PhysicsWorld::Impl::apply_vehicle_controls(float dt) {
  vehicles.for_each([&](VehicleRecord& v) {
    if (!v.in_world) return;
    const VehicleDef& d = v.def;
    int n = v.vehicle->getNumWheels();
    float engine = v.driven_wheels ? v.throttle * d.engine_force / float(v.driven_wheels) : 0.0f;
    // Rolling resistance needs both controls at exactly zero; the slightest throttle or brake
    // replaces it.
    float brake = v.throttle == 0 && v.brake == 0 ? d.rolling_resistance : v.brake * d.brake_force;
    // Bullet takes a brake as the largest impulse a wheel may apply in one step (N s); a
    // wheel with engine force does not brake.
    float brake_impulse = brake / float(n) * dt;
    for (int i = 0; i < n; ++i) {
      const WheelDef& w = d.wheels[std::size_t(i)];
      v.vehicle->setSteeringValue(w.steering ? v.steer * d.max_steer_angle : 0.0f, i);
      v.vehicle->applyEngineForce(w.driven ? engine : 0.0f, i);
      v.vehicle->setBrake(brake_impulse, i);
    }
  });
}

void PhysicsWorld::Impl::refresh_wheels(VehicleRecord& v) {
  for (int i = 0; i < v.vehicle->getNumWheels(); ++i) {
    btWheelInfo& w = v.vehicle->getWheelInfo(i);
    bool contact = w.m_raycastInfo.m_isInContact;  // Bullet clears it when placing the wheel
    // False takes the chassis's actual transform instead of the motion state's interpolated one.
    v.vehicle->updateWheelTransform(i, false);
    w.m_raycastInfo.m_isInContact = contact;
    v.wheels[std::size_t(i)] = {to_glm(w.m_worldTransform.getOrigin()), to_glm(w.m_worldTransform.getRotation()),
                                contact};
  }
}

}  // namespace mm
