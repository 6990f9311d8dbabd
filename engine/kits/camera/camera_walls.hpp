#pragma once
// The wall ray every follow camera shares (the robot's rig, the car, bus and helicopter
// cameras): a camera looks at a pivot on what it follows and wants to stand at some point;
// a ray from the pivot toward that point finds the first wall in between, and the camera
// stands `margin` in front of it instead, on the pivot's side, so it never looks from
// inside a building.
//
// Walls are solid colliders without a Rigidbody (buildings, the ground, static props):
// triggers never block rays, and moving bodies (enemies, other vehicles) do not shove the
// camera about. The followed object and everything under it are looked through.
#include <glm/glm.hpp>

namespace mm {

class Engine;
class SceneObject;

// Where the camera may stand: `wanted` when the line from `pivot` is clear, else a point on
// that line short of the first wall, `margin` metres from the wall's plane (less for a line
// that grazes the wall), never behind the pivot. `wanted` without a PhysicsSystem.
glm::vec3 in_front_of_walls(Engine& engine, glm::vec3 pivot, glm::vec3 wanted, const SceneObject* followed,
                            float margin);

}  // namespace mm
