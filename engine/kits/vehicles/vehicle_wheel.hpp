#pragma once
// Wheels of a raycast vehicle, described either in the driver's "wheels" list:
//   "wheels": [{"connection": [-0.8, -0.2, 1.4], "radius": 0.35, "steering": true}, ...]
// or by VehicleWheel components on objects under the vehicle (usually under its wheel-collider
// object), whose position marks the top of the wheel's suspension:
//   {"name": "FrontLeft", "position": [-0.8, -0.2, 1.4],
//    "components": [{"type": "VehicleWheel", "steering": true, "visual": "Car/Body/WheelFL"}]}
// Wheels hang along the chassis's -Y; the chassis's +Z is forward.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/physics/physics_world.hpp"

namespace mm {

class SceneObject;
template <class T>
class TypeBuilder;

struct VehicleWheelSetup {
  glm::vec3 connection{0.0f};  // chassis space, top of the suspension (m)
  float radius = 0.35f;        // m
  float suspension = 0.3f;     // rest length of the spring (m)
  bool steering = false;       // front wheels
  bool driven = true;          // receives engine force
  Ref<SceneObject> visual;     // optional: placed on the wheel every frame (spin and steer)

  WheelDef def() const { return {connection, radius, suspension, steering, driven}; }
  static void describe(TypeBuilder<VehicleWheelSetup>& t);
};

class VehicleWheel : public Component {
 public:
  float radius = 0.35f;     // m
  float suspension = 0.3f;  // m
  bool steering = false;
  bool driven = true;
  Ref<SceneObject> visual;

  static void describe(TypeBuilder<VehicleWheel>& t);
};

// The VehicleWheel components under `root` (active or not, in scene order), each turned into
// a setup whose connection is the wheel object's position in the root's space (unscaled).
std::vector<VehicleWheelSetup> wheels_under(const SceneObject& root);

}  // namespace mm
