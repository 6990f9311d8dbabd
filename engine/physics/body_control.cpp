// Operations on one body after its creation.
#include <cmath>

#include "engine/physics/world_impl.hpp"

namespace mm {
namespace {

// Bullet gives a body a broadphase handle when it enters the world and clears it on removal, so a
// disabled body has none.
bool in_world(const BodyRecord& r) { return r.body->getBroadphaseHandle() != nullptr; }

}  // namespace

bool PhysicsWorld::valid(BodyId id) const { return impl_->find(id) != nullptr; }

// The order matters: the attached vehicle goes first, then the body leaves the world, and the
// record is dropped last because the steps before it still use it. An unknown id returns false.
bool PhysicsWorld::destroy_body(BodyId id) {
  BodyRecord* r = impl_->find(id);
  if (!r) return false;
  destroy_vehicle(r->vehicle);
  // Must be read before the removal, which clears the handle it looks at.
  bool was_in_world = in_world(*r);
  impl_->remove_from_world(*r);
  if (was_in_world) impl_->wake_around(*r);
  impl_->forget(id);
  impl_->bodies.remove(id);
  return true;
}

bool PhysicsWorld::set_enabled(BodyId id, bool enabled) {
  BodyRecord* r = impl_->find(id);
  if (!r) return false;
  // Asking for the current state succeeds without touching the world, so a body is not added or
  // removed twice.
  if (r->enabled == enabled) return true;
  r->enabled = enabled;
  if (enabled) {
    impl_->add_to_world(*r);
  } else {
    impl_->remove_from_world(*r);
    impl_->wake_around(*r);
    impl_->forget(id);
  }
  return true;
}

bool PhysicsWorld::enabled(BodyId id) const {
  const BodyRecord* r = impl_->find(id);
  return r && r->enabled;
}

// The position is the object's own, not the shape's centre. Bad input or an unknown id returns
// false before anything changes.
bool PhysicsWorld::set_pose(BodyId id, glm::vec3 position, glm::quat rotation, bool reset_velocity) {
  BodyRecord* r = impl_->find(id);
  float len = glm::length(glm::vec4(rotation.x, rotation.y, rotation.z, rotation.w));
  if (!r || !finite(position) || !std::isfinite(len) || len < 1e-6f) return false;
  btRigidBody& b = *r->body;
  // Dividing by the length makes it a unit quaternion, so (0, 0, 0, 2) is taken as (0, 0, 0, 1).
  btTransform t = body_transform(position, rotation / len, r->offset);
  bool placed = in_world(*r);
  if (placed && r->motion == Motion::Static) impl_->wake_around(*r);  // bodies resting on it
  b.setWorldTransform(t);
  // A kinematic body keeps its previous pose here, so the next step derives its velocity.
  if (r->motion != Motion::Kinematic || reset_velocity) b.setInterpolationWorldTransform(t);
  if (reset_velocity) {
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    b.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  }
  if (placed) {
    // setWorldTransform does not move the bounds in the broadphase; without this, queries before
    // the next step would look for the body at its old place.
    impl_->world.updateSingleAabb(&b);
    if (r->motion == Motion::Dynamic) b.activate(true);
    // The earlier call woke the bodies around the old place; this one wakes those around the new
    // place.
    if (r->motion == Motion::Static) impl_->wake_around(*r);
  }
  if (VehicleRecord* v = impl_->vehicles.get(r->vehicle)) impl_->refresh_wheels(*v);
  return true;
}

// Undoes the shape offset: with no rotation, a body origin of (3, 5, 0) and an offset of (0, 1, 0)
// give (3, 4, 0). An unknown id gives a default Pose.
Pose PhysicsWorld::pose(BodyId id) const {
  const BodyRecord* r = impl_->find(id);
  if (!r) return {};
  const btTransform& t = r->body->getWorldTransform();
  glm::quat rotation = to_glm(t.getRotation());
  return {to_glm(t.getOrigin()) - rotation * r->offset, rotation};
}

std::uint64_t PhysicsWorld::user(BodyId id) const {
  const BodyRecord* r = impl_->find(id);
  return r ? r->user : 0;
}

namespace {

// Forces on a disabled body would linger until it is enabled again: refused.
btRigidBody* pushable(const BodyRecord* r, glm::vec3 v) {
  if (!r || r->motion != Motion::Dynamic || !r->enabled || !finite(v)) return nullptr;
  r->body->activate(true);
  return r->body.get();
}

}  // namespace

bool PhysicsWorld::add_force(BodyId id, glm::vec3 force) {
  btRigidBody* b = pushable(impl_->find(id), force);
  if (b) b->applyCentralForce(to_bt(force));
  // The pointer converts to bool, so a refused force returns false.
  return b;
}

bool PhysicsWorld::add_force_at(BodyId id, glm::vec3 force, glm::vec3 world_point) {
  if (!finite(world_point)) return false;
  btRigidBody* b = pushable(impl_->find(id), force);
  // Bullet takes the point relative to the centre of mass, not in world space.
  if (b) b->applyForce(to_bt(force), to_bt(world_point) - b->getCenterOfMassPosition());
  return b;
}

bool PhysicsWorld::add_impulse(BodyId id, glm::vec3 impulse) {
  btRigidBody* b = pushable(impl_->find(id), impulse);
  if (b) b->applyCentralImpulse(to_bt(impulse));
  return b;
}

// Unlike the forces, this accepts a disabled body, which keeps the velocity it is given.
bool PhysicsWorld::set_velocity(BodyId id, glm::vec3 velocity) {
  const BodyRecord* r = impl_->find(id);
  if (!r || r->motion != Motion::Dynamic || !finite(velocity)) return false;
  r->body->setLinearVelocity(to_bt(velocity));
  r->body->activate(true);
  return true;
}

bool PhysicsWorld::set_angular_velocity(BodyId id, glm::vec3 w) {
  const BodyRecord* r = impl_->find(id);
  if (!r || r->motion != Motion::Dynamic || !finite(w)) return false;
  // Multiplying by the angular factor turns the spin into zero on a body whose rotation is frozen,
  // so this cannot undo the freeze.
  r->body->setAngularVelocity(to_bt(w) * r->body->getAngularFactor());
  r->body->activate(true);
  return true;
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
  const BodyRecord* r = impl_->find(id);
  return r ? to_glm(r->body->getLinearVelocity()) : glm::vec3(0.0f);
}

glm::vec3 PhysicsWorld::angular_velocity(BodyId id) const {
  const BodyRecord* r = impl_->find(id);
  return r ? to_glm(r->body->getAngularVelocity()) : glm::vec3(0.0f);
}

// Refuses bodies without mass and concave shapes such as a Mesh, since neither could become
// dynamic.
bool PhysicsWorld::set_kinematic(BodyId id, bool kinematic) {
  BodyRecord* r = impl_->find(id);
  if (!r || r->mass <= 0 || r->shape->isConcave()) return false;
  Motion wanted = kinematic ? Motion::Kinematic : Motion::Dynamic;
  if (r->motion == wanted) return true;
  // Out and back in, so the pair filter and Bullet's body lists see the new motion. The
  // overlaps it had are kept: switching alone reports nothing.
  impl_->remove_from_world(*r);
  impl_->set_motion(*r, wanted);
  impl_->add_to_world(*r);
  return true;
}

bool PhysicsWorld::set_freeze_rotation(BodyId id, bool freeze) {
  BodyRecord* r = impl_->find(id);
  if (!r) return false;
  r->body->setAngularFactor(freeze ? 0 : 1);
  // The factor only stops new spin from being added; spin the body already has would carry on
  // without this.
  if (freeze) r->body->setAngularVelocity(btVector3(0, 0, 0));
  return true;
}

bool PhysicsWorld::freeze_rotation(BodyId id) const {
  const BodyRecord* r = impl_->find(id);
  // The angular factor is where the frozen state is kept; there is no separate flag to hold in
  // step.
  return r && r->body->getAngularFactor().isZero();
}

bool PhysicsWorld::kinematic(BodyId id) const {
  const BodyRecord* r = impl_->find(id);
  return r && r->motion == Motion::Kinematic;
}

bool PhysicsWorld::set_gravity_enabled(BodyId id, bool enabled) {
  BodyRecord* r = impl_->find(id);
  if (!r) return false;
  r->gravity = enabled;
  btRigidBody& b = *r->body;
  // Bullet overwrites a body's gravity with the world's when the body is added or world gravity is
  // set, unless this flag is present. The flag and the value below must therefore change together.
  b.setFlags(enabled ? b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.setGravity(enabled && r->motion == Motion::Dynamic ? to_bt(impl_->gravity) : btVector3(0, 0, 0));
  // A sleeping body would otherwise hang where it is after gravity comes back.
  if (r->motion == Motion::Dynamic && r->enabled) b.activate(true);
  return true;
}

}  // namespace mm
