// The world itself: Bullet set-up, membership of bodies, stepping and the event lists.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/physics/world_impl.hpp"

namespace mm {
namespace {

bool can_meet(const BodyRecord& a, const BodyRecord& b) {
  if (!(a.layer & b.collides_with) || !(b.layer & a.collides_with)) return false;
  if (a.trigger || b.trigger) return !(a.trigger && b.trigger);
  return a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
}

struct WakeDynamic : btBroadphaseAabbCallback {
  explicit WakeDynamic(const btCollisionObject* self) : self(self) {}
  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    const BodyRecord* r = record_of(object);
    if (object != self && r && r->motion == Motion::Dynamic) object->activate(true);
    return true;
  }
  const btCollisionObject* self;
};

// Moves the list aside (spans into it stay readable) and keeps the events not involving id.
template <class E, class P>
void drop_events(std::vector<E>& list, std::vector<std::vector<E>>& retired, P involves) {
  if (std::none_of(list.begin(), list.end(), involves)) return;
  retired.push_back(std::move(list));
  list.clear();
  const std::vector<E>& old = retired.back();
  std::copy_if(old.begin(), old.end(), std::back_inserter(list), [&](const E& e) { return !involves(e); });
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  const BodyRecord* ra = record_of(static_cast<btCollisionObject*>(a->m_clientObject));
  const BodyRecord* rb = record_of(static_cast<btCollisionObject*>(b->m_clientObject));
  return ra && rb && can_meet(*ra, *rb);
}

PhysicsWorld::Impl::Impl(glm::vec3 g) : gravity(g) {
  world.setGravity(to_bt(g));
  // Static bodies are refreshed by set_pose, so the step updates moving bodies only.
  world.setForceUpdateAllAabbs(false);
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
}

PhysicsWorld::Impl::~Impl() {
  vehicles.for_each([&](VehicleRecord& v) { detach_vehicle(v); });
  bodies.for_each([&](BodyRecord& r) { remove_from_world(r); });
}

// Mass, flags and gravity for a motion; the body must be out of the world.
void PhysicsWorld::Impl::set_motion(BodyRecord& r, Motion motion) {
  btRigidBody& b = *r.body;
  r.motion = motion;
  int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (motion == Motion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.setCollisionFlags(flags);
  if (motion == Motion::Dynamic) {
    b.setMassProps(r.mass, r.inertia);
  } else {
    b.setMassProps(0, btVector3(0, 0, 0));  // also marks it static for Bullet
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
  }
  b.updateInertiaTensor();
  b.setFlags(r.gravity ? b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.setGravity(r.gravity && motion == Motion::Dynamic ? to_bt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::add_to_world(BodyRecord& r) {
  btRigidBody& b = *r.body;
  if (!r.enabled || b.getBroadphaseHandle()) return;
  world.addRigidBody(&b, -1, -1);  // pairing is decided by PairFilter
  // Bullet parks static bodies asleep, and two sleepers are never tested against each other:
  // triggers must stay awake to see sleeping or static bodies, kinematic ones to move.
  if (r.trigger || r.motion == Motion::Kinematic) b.forceActivationState(DISABLE_DEACTIVATION);
  else if (r.motion == Motion::Dynamic) b.activate(true);
  if (VehicleRecord* v = vehicles.get(r.vehicle)) attach_vehicle(*v);
}

void PhysicsWorld::Impl::remove_from_world(BodyRecord& r) {
  if (!r.body->getBroadphaseHandle()) return;
  if (VehicleRecord* v = vehicles.get(r.vehicle)) detach_vehicle(*v);
  world.removeRigidBody(r.body.get());
}

void PhysicsWorld::Impl::wake_around(const BodyRecord& r) {
  if (r.trigger) return;  // nothing rests on a trigger
  btVector3 lo, hi;
  r.body->getCollisionShape()->getAabb(r.body->getWorldTransform(), lo, hi);
  const btVector3 margin(0.05f, 0.05f, 0.05f);
  WakeDynamic wake(r.body.get());
  broadphase.aabbTest(lo - margin, hi + margin, wake);
}

void PhysicsWorld::Impl::forget(BodyId id) {
  auto in_key = [&](std::uint64_t key) {
    return std::uint32_t(key >> 32) == id.index || std::uint32_t(key) == id.index;
  };
  std::erase_if(touching, in_key);
  drop_events(trigger_events, retired_triggers,
              [&](const TriggerEvent& e) { return e.trigger == id || e.other == id; });
  drop_events(contact_events, retired_contacts, [&](const ContactEvent& e) { return e.a == id || e.b == id; });
}

PhysicsWorld::PhysicsWorld(glm::vec3 gravity) : impl_(std::make_unique<Impl>(gravity)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::set_gravity(glm::vec3 g) {
  impl_->gravity = g;
  impl_->world.setGravity(to_bt(g));
  // Bullet passes a new gravity on to awake bodies only.
  impl_->bodies.for_each([&](BodyRecord& r) {
    if (r.motion != Motion::Dynamic || !r.gravity) return;
    r.body->setGravity(to_bt(g));
    if (r.enabled) r.body->activate(true);
  });
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::step(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  Impl& w = *impl_;
  w.retired_triggers.clear();
  w.retired_contacts.clear();
  w.apply_vehicle_controls(dt);
  w.world.stepSimulation(dt, 0);  // 0 sub-steps: exactly one step of dt
  w.collect_events();
  w.vehicles.for_each([&](VehicleRecord& v) {
    if (v.in_world) w.refresh_wheels(v);
  });
}

std::span<const TriggerEvent> PhysicsWorld::trigger_entries() const { return impl_->trigger_events; }
std::span<const ContactEvent> PhysicsWorld::contact_entries() const { return impl_->contact_events; }

std::size_t PhysicsWorld::body_count() const { return impl_->bodies.size(); }

}  // namespace mm
