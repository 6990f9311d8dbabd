/*
 * Turns a wanted angular acceleration into forces on a body. inertia_of gives the principal
 * moments, torque_for combines them with the acceleration, and add_torque applies the result as a
 * pair of forces; no state is kept between calls.
 */
#include "engine/kits/helicopter/flight_physics.hpp"

#include <algorithm>

#include "engine/core/scene_object.hpp"
#include "engine/physics/physics.hpp"

namespace mm {

glm::vec3 inertia_of(const Collider& collider, float mass) {
  const ShapeDef s = collider.shape();
  const glm::vec3 scale = glm::abs(collider.object().lossy_scale());
  // A zero or negative mass is raised to 0.001 so the moments cannot vanish or turn negative
  // through it.
  const float m = std::max(mass, 1e-3f);
  switch (s.kind) {
    case ShapeKind::Sphere: {
      float r = s.radius * std::max({scale.x, scale.y, scale.z});
      return glm::vec3(0.4f * m * r * r);
    }
    case ShapeKind::Capsule: {  // as a cylinder of the same length
      float r = s.radius * std::max(scale.x, scale.z), h = s.height * scale.y;
      float side = m * (3.0f * r * r + h * h) / 12.0f;
      return {side, 0.5f * m * r * r, side};
    }
    case ShapeKind::Box: {
      // Full edge lengths: half extents of 0.5 at scale 2 give edges of 2, so each moment is m *
      // (4 + 4) / 12.
      glm::vec3 d = 2.0f * s.half_extents * scale;
      glm::vec3 d2 = d * d;
      return glm::vec3(d2.y + d2.z, d2.x + d2.z, d2.x + d2.y) * (m / 12.0f);
    }
    case ShapeKind::Mesh: break;
  }
  return glm::vec3(m / 6.0f);  // a unit cube: meshes are never dynamic
}

bool add_torque(PhysicsWorld& world, BodyId body, glm::vec3 torque, glm::vec3 at) {
  const float t2 = glm::dot(torque, torque);
  // A torque this small has no usable direction to normalize; the zero force still reports whether
  // the body takes forces.
  if (t2 < 1e-12f) return world.add_force(body, glm::vec3(0.0f));
  // Lever r perpendicular to the torque; forces +-F at at +-r give 2 r x F = torque.
  glm::vec3 axis = std::abs(torque.x) < 0.9f * std::sqrt(t2) ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  glm::vec3 r = glm::normalize(glm::cross(torque, axis));
  // A torque of (0, 4, 0) gives r = (0, 0, -1) and f = (-2, 0, 0): each force contributes 2 about
  // +Y, and the two cancel as a push.
  glm::vec3 f = glm::cross(torque, r) * 0.5f;
  return world.add_force_at(body, f, at + r) && world.add_force_at(body, -f, at - r);
}

glm::vec3 torque_for(glm::vec3 angular_acceleration, glm::vec3 inertia, glm::quat rotation) {
  // The moments belong to body axes, so the product is taken there and rotated back.
  glm::vec3 local = glm::inverse(rotation) * angular_acceleration;
  return rotation * (inertia * local);
}

}  // namespace mm
