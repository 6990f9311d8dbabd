#pragma once
// Small builders shared by the physics tests: a ground slab whose top is y = 0, and bodies.
#include "engine/physics/physics_world.hpp"

namespace mm::test {

inline BodyDef ground_def(float half_size = 20.0f) {
  BodyDef d;
  d.shape.half_extents = {half_size, 0.5f, half_size};
  d.position = {0, -0.5f, 0};
  d.user = 1000;
  return d;
}

inline BodyDef box_def(glm::vec3 position, float mass = 1.0f, glm::vec3 half = glm::vec3(0.5f)) {
  BodyDef d;
  d.shape.half_extents = half;
  d.position = position;
  d.mass = mass;
  return d;
}

inline BodyDef sphere_def(glm::vec3 position, float radius, float mass = 1.0f) {
  BodyDef d;
  d.shape.kind = ShapeKind::Sphere;
  d.shape.radius = radius;
  d.position = position;
  d.mass = mass;
  return d;
}

inline void run(PhysicsWorld& w, int steps) {
  for (int i = 0; i < steps; ++i) w.step(PhysicsWorld::kFixedStep);
}

}  // namespace mm::test
