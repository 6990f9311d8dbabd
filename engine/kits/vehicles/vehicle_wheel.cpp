/*
 * Describes the wheel types' fields for the registry and gathers VehicleWheel components into the
 * setup list a driver can build its vehicle from. Both descriptions share one radius range, so a
 * wheel has the same limits in either form.
 */
#include "engine/kits/vehicles/vehicle_wheel.hpp"

#include <functional>

#include "engine/core/scene_object.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {
// Metres: a toy car's to a truck's.
constexpr Range kWheelRadius{0.01, 5.0};
}  // namespace

void VehicleWheelSetup::describe(TypeBuilder<VehicleWheelSetup>& t) {
  t.field("connection", &VehicleWheelSetup::connection)
      .field("radius", &VehicleWheelSetup::radius, kWheelRadius)
      .field("suspension", &VehicleWheelSetup::suspension)
      .field("steering", &VehicleWheelSetup::steering)
      .field("driven", &VehicleWheelSetup::driven)
      .field("visual", &VehicleWheelSetup::visual);
}

void VehicleWheel::describe(TypeBuilder<VehicleWheel>& t) {
  t.field("radius", &VehicleWheel::radius, kWheelRadius)
      .field("suspension", &VehicleWheel::suspension)
      .field("steering", &VehicleWheel::steering)
      .field("driven", &VehicleWheel::driven)
      .field("visual", &VehicleWheel::visual);
}

// Walks depth-first, parents before their children, and starts at the root's children, so a
// VehicleWheel on the root itself is not collected.
std::vector<VehicleWheelSetup> wheels_under(const SceneObject& root) {
  std::vector<VehicleWheelSetup> out;
  // Undoes the root's rotation only. With the root turned 90 degrees about Y, a wheel 1.4 m away
  // along world +X gets connection (0, 0, 1.4).
  const glm::quat to_local = glm::inverse(root.rotation());
  std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
    for (const auto& c : o.components())
      if (const auto* w = dynamic_cast<const VehicleWheel*>(c.get()))
        out.push_back(
            {to_local * (o.position() - root.position()), w->radius, w->suspension, w->steering, w->driven, w->visual});
    for (const SceneObject* child : o.children()) visit(*child);
  };
  for (const SceneObject* child : root.children()) visit(*child);
  return out;
}

}  // namespace mm
