#pragma once
// Rigid-body helpers for flight control on the physics facade, which takes forces only.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics_world.hpp"

namespace mm {

class Collider;

// Principal moments of inertia (kg m^2, body axes) of a collider's shape with `mass` spread
// evenly, after the object's scale; what the physics service derives for the same shape.
glm::vec3 inertia_of(const Collider& collider, float mass);

// A torque (N m, world space) as a couple of opposite forces about `at`: it turns the body
// without pushing it. False when the body takes no forces (stale, static, kinematic, disabled).
bool add_torque(PhysicsWorld& world, BodyId body, glm::vec3 torque, glm::vec3 at);

// The torque that gives `angular_acceleration` (rad/s^2, world space) to a body with these
// principal moments at this rotation.
glm::vec3 torque_for(glm::vec3 angular_acceleration, glm::vec3 inertia, glm::quat rotation);

}  // namespace mm
